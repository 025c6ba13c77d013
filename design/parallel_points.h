#pragma once

#include <cstddef>
#include <functional>

namespace korvane::design {

// Calls body(i) for every i in 0 .. count - 1, spread over all cores by oneTBB; body must write only
// what belongs to its i (and per-thread state), so the results do not depend on the number of cores.
// In a ThreadSanitizer build the calls run one after another on the calling thread: the sanitizer
// cannot see the synchronisation inside Debian's oneTBB library, which is not instrumented, and would
// report races that are not there.
void ForEachPoint(std::size_t count, const std::function<void(std::size_t)>& body);

}  // namespace korvane::design
