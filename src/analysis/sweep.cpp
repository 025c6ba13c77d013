/*
 * Runs the frequency sweep and gives each result to the consumer. With more than one worker the
 * whole job goes to RunParallelSweep; otherwise the loop here does it on the calling thread.
 */
#include "analysis/sweep.h"

#include <algorithm>
#include <cstdio>

#include "analysis/parallel_sweep.h"

namespace korvane {

void RingBell(int count) {
  for (int i = 0; i < count; ++i) {
    std::fputc('\a', stdout);
    std::fflush(stdout);
  }
}

SweepOutcome RunSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
                      FrequencyWorkspace& workspace, ProgressObserver& progress, const PointConsumer& consume,
                      const std::atomic<bool>* cancel, int jobs) {
  const StructureDescription& structure = prepared.structure();
  const int intervals = structure.intervalCount;
  // The 1LL widens the sum, so the largest int interval count cannot overflow. A negative count
  // gives 0 points, hence 0 workers, and the serial loop then returns an empty outcome.
  const long long points = intervals < 0 ? 0 : intervals + 1LL;
  const int workers = static_cast<int>(std::min<long long>(WorkerCount(jobs), points));
  if (workers > 1) {
    return RunParallelSweep(prepared, characterisation, workspace, progress, consume, cancel, workers);
  }
  SweepOutcome outcome;
  for (long long n = 0; n <= intervals; ++n) {
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      outcome.cancelled = true;
      break;
    }
    progress.NextPoint(n, intervals);
    const PointResult result = AnalysePoint(prepared, characterisation, SweepFrequency(structure, n), workspace);
    RingBell(result.zeroRowCount);
    ++outcome.pointsDone;
    // The point is counted before this call, so one the consumer refuses is still in pointsDone.
    if (!consume(n, result)) {
      outcome.stoppedByConsumer = true;
      break;
    }
  }
  return outcome;
}

}  // namespace korvane
