/*
 * Sets the cursor on the top-level native window; without one, nothing happens.
 */
#include "gui/cursor_now.h"

#include <QWidget>
#include <QWindow>

namespace korvane::gui {

void ShowCursorNow(QWidget& widget) {
  if (QWindow* handle = widget.window()->windowHandle()) {
    handle->setCursor(widget.cursor());
  }
}

}  // namespace korvane::gui
