#pragma once

#include "analysis/progress_observer.h"
#include "base/drawing_context.h"

namespace korvane {

// The progress of a sweep as the desktop program shows it: "Frequency point: n / M" drawn on a
// drawing context, at ((right - left) / 2 - 100, (bottom - top) / 2) of the window rectangle
// (left, top, right, bottom).
class DrawnProgress final : public ProgressObserver {
 public:
  DrawnProgress(DrawingContext& dc, int left, int top, int right, int bottom);
  void NextPoint(long long point, int intervalCount) override;

 private:
  DrawingContext& dc_;
  int x_;
  int y_;
};

}  // namespace korvane
