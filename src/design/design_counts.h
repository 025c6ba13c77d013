#pragma once

#include <optional>
#include <string>

#include "analysis/run_options.h"
#include "model/extended_counts.h"

namespace korvane::design {

// The counts a design is analysed with, and the path that admits them.
struct DesignCounts {
  int basis = 0;          // basis functions of each aperture field
  int kernel = 0;         // kernel elements (the extended path at its defaults: the largest a junction was given)
  int modes = 0;          // modes kept at every port and section
  bool extended = false;  // the extended path (counts beyond the structure file's limits)
  // The extended path only: the counts given exactly (K caps the per-junction kernel rule); else its
  // defaults, the kernel count of each junction chosen by the rule alone.
  bool countsGiven = false;
  int kernelLow = 0;  // the extended path at its defaults: the smallest kernel count a junction was given
  double cornerRadiusMm = 0.0;  // the cutter's radius the design is refined and analysed with (0: sharp)
};

// The structure file's limits, which the default path's counts stay below.
inline constexpr int kDefaultPathBasisLimit = 45;
inline constexpr int kDefaultPathKernelLimit = 600;
inline constexpr int kDefaultPathModeLimit = 18;
// The most discontinuities the default path admits, so orders up to (28 - 2) / 2 = 13.
inline constexpr int kDefaultPathDiscontinuityLimit = 28;

// The extended path at its defaults (kExtendedMinimumBasis basis functions, kExtendedMinimumModes
// modes, the kernel count chosen per junction).
DesignCounts ExtendedDefaultCounts();

// The counts of a design from the analysis options: without counts the extended path at its
// defaults (whether or not extended is asked for); counts with extended the extended path at those
// counts; counts without extended the default path at those counts, which must lie within the
// structure file's limits. An order whose 2 (order + 1) discontinuities exceed the default path's 28
// needs the extended path. Empty with the reason in error (naming the option) otherwise.
std::optional<DesignCounts> ResolveDesignCounts(bool extended, const std::optional<AnalysisCounts>& counts, int order,
                                                std::string& error);

// The run options that analyse a structure file holding counts as the design analysed it, its walls
// roughnessUm (µm RMS) rough.
RunOptions RunOptionsFor(const DesignCounts& counts, double roughnessUm = 0.0);

// "B/K/M (default path)", "B/K/M (extended path)", or at the extended defaults
// "B/KLOW-KHIGH/M (extended path, kernel per junction)".
std::string DesignCountsText(const DesignCounts& counts);

// The analysis options that analyse the design's file as designed: "", "--extended " or
// "--extended --counts B/K/M ", then "--roughness RMS " for rough walls (with a trailing space when
// not empty).
std::string AnalyseOptionsText(const DesignCounts& counts, double roughnessUm = 0.0);

}  // namespace korvane::design
