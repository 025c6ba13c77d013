/*
 * Runs a body over a range of indices with oneTBB, or in rising order when KORVANE_SERIAL_POINTS
 * is defined.
 */
#include "design/parallel_points.h"

#include <tbb/parallel_for.h>

namespace korvane::design {

void ForEachPoint(std::size_t count, const std::function<void(std::size_t)>& body) {
#ifdef KORVANE_SERIAL_POINTS
  for (std::size_t i = 0; i < count; ++i) body(i);
#else
  tbb::parallel_for(std::size_t{0}, count, [&body](std::size_t i) { body(i); });
#endif
}

}  // namespace korvane::design
