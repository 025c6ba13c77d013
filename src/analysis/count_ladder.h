#pragma once

namespace korvane {

// One rung of the ladder of counts: basis functions and modes; the kernel count of every junction
// follows from the per-junction rule.
struct LadderRung {
  int basis;
  int modes;
};

// The ladder a convergence study climbs and the self-check steps up, from the counts of the smallest
// examples to twice the extended analysis's defaults; kDefaultRung is the defaults (100 basis
// functions, 32 modes).
inline constexpr LadderRung kConvergenceLadder[] = {{16, 8}, {32, 12}, {64, 24}, {100, 32}, {150, 40}, {200, 48}};
inline constexpr int kDefaultRung = 3;

}  // namespace korvane
