#pragma once

#include <cstddef>
#include <functional>

namespace korvane::design {

// Calls body(i, worker) for every i in 0 .. count - 1 on WorkerCount(jobs) workers (analysis/workers.h;
// at most one per point, jobs 1: all on the calling thread), each worker taking the next point not
// yet taken. body must write only what belongs to its i and to its worker (0 .. workers - 1), so the
// results do not depend on the number of workers. Returns the number of workers used.
int ForEachPoint(std::size_t count, int jobs, const std::function<void(std::size_t point, int worker)>& body);

}  // namespace korvane::design
