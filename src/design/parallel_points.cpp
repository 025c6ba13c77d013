/*
 * Spreads a loop over workers that draw indices from a shared counter, so a slow point holds up
 * only its own worker.
 */
#include "design/parallel_points.h"

#include <algorithm>
#include <atomic>

#include "analysis/workers.h"

namespace korvane::design {

int ForEachPoint(std::size_t count, int jobs, const std::function<void(std::size_t point, int worker)>& body) {
  // A count of 0 gives at most one worker, so the serial branch returns 1 without calling body.
  const int workers = static_cast<int>(std::min<std::size_t>(WorkerCount(jobs), std::max<std::size_t>(count, 1)));
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) body(i, 0);
    return 1;
  }
  std::atomic<std::size_t> next{0};
  RunOnWorkers(workers, [&](int worker) {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) body(i, worker);
  });
  return workers;
}

}  // namespace korvane::design
