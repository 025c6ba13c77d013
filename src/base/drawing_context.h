#pragma once

#include <string_view>

namespace korvane {

// The drawing context the analysis draws its progress text on: the client area of the window
// that started it, in client coordinates (origin top left, one unit a pixel, y downwards).
class DrawingContext {
 public:
  virtual ~DrawingContext() = default;

  // Draws the whole text with its top left corner at (x, y), over whatever is there.
  virtual void DrawText(int x, int y, std::string_view text) = 0;
};

// A drawing context that draws nowhere.
class NullDrawingContext final : public DrawingContext {
 public:
  void DrawText(int, int, std::string_view) override {}
};

}  // namespace korvane
