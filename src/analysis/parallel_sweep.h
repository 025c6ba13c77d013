#pragma once

#include <atomic>

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "analysis/sweep.h"
#include "model/structure.h"

namespace korvane {

// RunSweep on `workers` workers (at least 2): the calling thread and workers - 1 oneTBB tasks take
// the points in turn, each task with a frequency workspace of its own (made when it takes its first
// point; the calling thread uses workspace), and the calling thread alone hands them on in point
// order. At most a window of a few points per worker is computed ahead of the point next to be
// handed on, so a stop leaves little work behind. What progress, the bell, consume and the outcome
// see is what the sweep on one thread gives them, point for point.
SweepOutcome RunParallelSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
                              FrequencyWorkspace& workspace, ProgressObserver& progress, const PointConsumer& consume,
                              const std::atomic<bool>* cancel, int workers);

}  // namespace korvane
