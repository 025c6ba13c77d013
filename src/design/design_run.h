#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/run_control.h"
#include "design/design_counts.h"
#include "design/filter_design.h"

namespace korvane::design {

// A whole design as the command line and the library's callers run it.
struct DesignRunResult {
  DesignCounts counts;    // as the design's file records them (ResolveDesignCounts, the kernel range filled in)
  DesignOutcome outcome;  // synthesis, optimisation and the dimensions to write
};

// Designs the filter of requirements on KORVANE's analysis at counts (from ResolveDesignCounts),
// each analysis on control's workers; the outcome does not depend on their number. interrupted is
// asked before each analysis of the optimisation (DesignFilter), which is never cut short. False with
// error when the design fails. With fastSweepTolerance every analysis is a fast sweep of that tolerance.
bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, const RunControl& control,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error, std::optional<double> fastSweepTolerance = std::nullopt);

}  // namespace korvane::design
