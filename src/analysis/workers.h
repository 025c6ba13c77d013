#pragma once

#include <functional>

namespace korvane {

// A job count that asks for every core the process may run on.
inline constexpr int kAllCores = 0;

// The most workers a run uses; a larger job count is taken as this one.
inline constexpr int kMaxJobs = 1024;

// Cores the process may run on: the hardware concurrency, or the number of CPUs in the process's
// affinity mask where that is smaller; at least 1.
int AvailableCores();

// Workers for a requested job count: the count when positive (at most kMaxJobs), else AvailableCores().
int WorkerCount(int jobs);

// Runs body(0) on the calling thread and body(1) .. body(workers - 1) as tasks of a oneTBB arena of
// `workers` slots, at the same time where cores are free, and returns once every body has returned,
// rethrowing the first exception. A body that no core takes up in time runs on the calling thread
// after body(0), so a body may wait for work that another body has started, never for another
// body to start. Called inside another parallel run, the arena draws on the same oneTBB threads.
void RunOnWorkers(int workers, const std::function<void(int worker)>& body);

}  // namespace korvane
