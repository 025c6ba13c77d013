/*
 * Writes and flushes BELs one by one; nonpositive counts write none.
 */
#include "base/terminal_bell.h"

#include <cstdio>

namespace korvane {

void RingBell(int count) {
  for (int i = 0; i < count; ++i) {
    std::fputc('\a', stdout);
    std::fflush(stdout);
  }
}

}  // namespace korvane
