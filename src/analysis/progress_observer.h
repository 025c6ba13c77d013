#pragma once

namespace korvane {

// Follows an analysis point by point, on the thread that called it, in point order: the desktop
// program draws "Frequency point: n / M" from it, the command-line tool its terminal display and
// the bell.
class ProgressObserver {
 public:
  virtual ~ProgressObserver() = default;
  // Point `point` (0 .. intervalCount) is the next to be computed and handed on; called in point
  // order, once per point, before the point's result is handed on.
  virtual void NextPoint(long long point, int intervalCount) = 0;
  // The LU factorisations of point `point` met count (> 0) rows of zeros; called after NextPoint of
  // that point and before its result is handed on. The front ends ring the bell once for each.
  virtual void RowsOfZeros(long long /*point*/, int /*count*/) {}
};

// An observer that ignores the progress.
class NoProgress final : public ProgressObserver {
 public:
  void NextPoint(long long, int) override {}
};

}  // namespace korvane
