#pragma once

namespace korvane {

// Follows a sweep point by point: the desktop program draws "Frequency point: n / M" from it, the
// command-line tool its terminal display.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  // Point `point` (0 .. intervalCount) is the next to be computed and handed on; called in point
  // order, once per point, before the point's result is handed on.
  virtual void NextPoint(long long point, int intervalCount) = 0;
};

// An observer that ignores the progress.
class NoProgress final : public ProgressObserver {
 public:
  void NextPoint(long long, int) override {}
};

}  // namespace korvane
