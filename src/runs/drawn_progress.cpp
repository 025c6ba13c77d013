/*
 * Draws the sweep's progress text on a drawing context, at a position worked out once in the
 * constructor and used again for each point.
 */
#include "runs/drawn_progress.h"

#include <string>

#include "base/number_text.h"

namespace korvane {

namespace {

// "Frequency point: n / M".
std::string ProgressText(long long point, int intervalCount) {
  std::string text = "Frequency point: ";
  AppendIntegerText(text, point);
  text += " / ";
  AppendIntegerText(text, intervalCount);
  return text;
}

}  // namespace

// The subtraction is done in long long so that extreme coordinates cannot overflow int. With left
// 100 and right 900, x_ is 800 / 2 - 100 = 300.
DrawnProgress::DrawnProgress(DrawingContext& dc, int left, int top, int right, int bottom)
    : dc_(dc),
      x_(static_cast<int>((static_cast<long long>(right) - left) / 2 - 100)),
      y_(static_cast<int>((static_cast<long long>(bottom) - top) / 2)) {}

void DrawnProgress::NextPoint(long long point, int intervalCount) {
  dc_.DrawText(x_, y_, ProgressText(point, intervalCount));
}

}  // namespace korvane
