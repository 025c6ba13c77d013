#pragma once

#include <functional>
#include <span>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/run_control.h"
#include "model/structure.h"

namespace korvane {

// The frequencies (Hz) a point loop analyses: a list, or a structure's own sweep, points 0 .. M
// (SweepFrequency, computed as each point is taken, so a sweep holds no list).
class PointFrequencies {
 public:
  PointFrequencies(std::span<const double> list) : list_(list), count_(static_cast<long long>(list.size())) {}
  PointFrequencies(const std::vector<double>& list) : PointFrequencies(std::span<const double>(list)) {}
  // The sweep of structure (none when M < 0); structure must outlive this value.
  static PointFrequencies SweepOf(const StructureDescription& structure) { return PointFrequencies(structure); }

  long long size() const { return count_; }
  double operator[](long long point) const {
    return sweep_ != nullptr ? SweepFrequency(*sweep_, point) : list_[static_cast<std::size_t>(point)];
  }

 private:
  explicit PointFrequencies(const StructureDescription& structure)
      : sweep_(&structure), count_(structure.intervalCount < 0 ? 0 : structure.intervalCount + 1LL) {}
  const StructureDescription* sweep_ = nullptr;
  std::span<const double> list_;
  long long count_ = 0;
};

// Takes the result of point `point`, in point order. Returning false stops the loop after this
// point (a results file that could not be written).
using PointConsumer = std::function<bool(long long point, const PointResult& result)>;

// How a point loop ended.
struct SweepOutcome {
  long long pointsDone = 0;        // points handed to the consumer
  bool stoppedByConsumer = false;  // the consumer returned false
  bool cancelled = false;          // the cancellation flag was found set before a point
};

// The one parallel loop over frequency points. For each point n = 0 .. size - 1, in order: tells
// control.progress that n is next (NextPoint(n, size - 1)), analyses it, tells the observer of the
// rows of zeros the point's LU factorisations met (RowsOfZeros), and hands the result to consume.
// The cancellation flag is read before every point; once set, the loop stops there. The points are
// computed by control.Workers() workers (at most one per point): the calling thread, with workspace
// (made for this structure), and oneTBB tasks, each with a workspace of its own made at its first
// point, at most a window of a few points per worker ahead of the point next to be handed on, so a
// stop leaves little work behind. The observer and consume are called on the calling thread alone,
// so the outcome does not depend on the job count; one worker: everything on the calling thread,
// allocating nothing.
SweepOutcome AnalysePoints(const PreparedStructure& prepared, const Characterisation& characterisation,
                           PointFrequencies frequencies, const RunControl& control, const PointConsumer& consume,
                           FrequencyWorkspace& workspace);

// The results of every point of frequencies, in order, on control's workers (a workspace of the
// calling thread's made here); fewer (those before the point where it stopped) when control's
// cancellation stopped the loop.
std::vector<PointResult> AnalysePoints(const AnalysisSetup& setup, PointFrequencies frequencies,
                                       const RunControl& control);

}  // namespace korvane
