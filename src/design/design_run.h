#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/run_control.h"
#include "design/design_counts.h"
#include "design/design_file.h"
#include "design/filter_design.h"
#include "design/insertion_loss.h"

namespace korvane::design {

// A whole design as the command line and the library's callers run it.
struct DesignRunResult {
  DesignCounts counts;    // as the design's file records them (ResolveDesignCounts, the kernel range filled in)
  DesignOutcome outcome;  // synthesis, optimisation and the dimensions to write
  std::optional<InsertionLossPrediction> loss;  // with lossy walls: their loss on the dimensions written
};

// Designs the filter of requirements on KORVANE's analysis at counts (from ResolveDesignCounts),
// each analysis on control's workers; the outcome does not depend on their number. interrupted is
// asked before each analysis of the optimisation (DesignFilter), which is never cut short. The
// dimensions are those of the lossless design (a wall loss of a few tenths of a dB barely moves an
// equiripple optimum); with lossy walls the dimensions written are then analysed with them for the
// predicted insertion loss. With fastSweepTolerance every analysis is a fast sweep of that tolerance.
// False with error when the design fails.
bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, const RunControl& control,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error, const DesignWalls& walls = {},
               std::optional<double> fastSweepTolerance = std::nullopt);

}  // namespace korvane::design
