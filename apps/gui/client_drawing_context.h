#pragma once

#include <QFont>
#include <QPointer>
#include <functional>
#include <string_view>

#include "base/drawing_context.h"

namespace korvane::gui {

class TDrawWindow;
// The drawing context of an analysis run on the desktop: draws on the client window's surface
// (an image the window paints over its background) with the busy font, black text in an opaque
// white box, each text placed by its top left corner. The event loop does not run during an
// analysis, so every text is painted onto the screen at once. What is drawn stays until the
// context is released; releasing it leaves the surface empty without repainting.
class TClientDrawingContext final : public korvane::DrawingContext {
 public:
  explicit TClientDrawingContext(TDrawWindow* window);
  ~TClientDrawingContext() override;
  TClientDrawingContext(const TClientDrawingContext&) = delete;
  TClientDrawingContext& operator=(const TClientDrawingContext&) = delete;

  // Draws text (bytes in the local 8-bit encoding) with its top at y and its baseline at
  // y + ascent, over an opaque white box, and shows it at once. Drawing outside the client area
  // is clipped; a destroyed window draws nowhere.
  void DrawText(int x, int y, std::string_view text) override;

 private:
  QPointer<TDrawWindow> window_;
  QFont font_;
};

// Line height of the busy font, in pixels.
inline constexpr int kBusyFontLineHeight = 18;

// The busy font: Liberation Serif (the metric twin of Times New Roman), bold, at the pixel size
// whose line height (QFontMetrics::height) is kBusyFontLineHeight; when the font engine offers no
// such size, the largest size whose line height stays below it.
QFont BusyFont();

// Called after every text a TClientDrawingContext has drawn and shown, with its position and
// text; lets tests look at the window during a run. Installs observer (an empty one removes it)
// and returns the one it replaces.
using DrawTextObserver = std::function<void(int x, int y, std::string_view text)>;
DrawTextObserver SetDrawTextObserver(DrawTextObserver observer);

}  // namespace korvane::gui
