#pragma once

class QWidget;

namespace korvane::gui {

// Shows the cursor of widget's window on the screen at once. The toolkit applies a widget's cursor when
// it learns that the pointer has entered the widget, which it does not while a command blocks the event
// loop; so apply it to the native window now, as the toolkit itself would.
void ShowCursorNow(QWidget& widget);

}  // namespace korvane::gui
