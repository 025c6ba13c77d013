#pragma once

#include <atomic>
#include <functional>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "analysis/workers.h"
#include "model/structure.h"

namespace korvane {

// Takes the result of sweep point `point`, in point order. Returning false stops the sweep after
// this point (a results file that could not be written).
using PointConsumer = std::function<bool(long long point, const PointResult& result)>;

// How a sweep ended.
struct SweepOutcome {
  long long pointsDone = 0;        // points handed to the consumer
  bool stoppedByConsumer = false;  // the consumer returned false
  bool cancelled = false;          // the cancellation flag was found set before a point
};

// The frequency sweep: for each point n = 0 .. M of the structure's sweep, in order, tells progress
// that n is next, analyses it, rings the bell (BEL on standard output) once for each row of zeros
// the point's LU factorisations met, and hands the result to consume. cancel, when given, is read
// before every point; once set, the sweep stops there. The points are computed by WorkerCount(jobs)
// workers (at most one per point), workspace serving the calling thread; progress, the bell and
// consume are called on the calling thread alone, in point order, as one worker calls them, so the
// outcome does not depend on the job count. jobs 1: everything on the calling thread.
SweepOutcome RunSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
                      FrequencyWorkspace& workspace, ProgressObserver& progress, const PointConsumer& consume,
                      const std::atomic<bool>* cancel = nullptr, int jobs = kAllCores);

// Writes one BEL character to standard output for each of count rows of zeros, flushed at once.
void RingBell(int count);

}  // namespace korvane
