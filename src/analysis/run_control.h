#pragma once

#include <atomic>

#include "analysis/progress_observer.h"
#include "analysis/workers.h"

namespace korvane {

// How an analysing run is driven, the same for every study and front end: how many workers compute
// (kAllCores: every core the process may run on, analysis/workers.h), the cancellation flag every
// phase reads (once set, the run stops at the next point, junction or sample), and the observer told
// of the points. None of them changes a result.
struct RunControl {
  RunControl() = default;
  // A run on every core, never cancelled, followed by progress.
  RunControl(ProgressObserver& observer) : progress(&observer) {}
  explicit RunControl(int jobCount, const std::atomic<bool>* cancelFlag = nullptr, ProgressObserver* observer = nullptr)
      : jobs(jobCount), cancel(cancelFlag), progress(observer) {}

  int jobs = kAllCores;
  const std::atomic<bool>* cancel = nullptr;
  ProgressObserver* progress = nullptr;

  // The workers a run uses: WorkerCount(jobs).
  int Workers() const { return WorkerCount(jobs); }
  // True once the cancellation flag is set.
  bool Cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};

}  // namespace korvane
