#pragma once

#include <functional>
#include <string>

#include "analysis/workers.h"
#include "design/design_counts.h"
#include "design/filter_design.h"

namespace korvane::design {

// A whole design as the command line and the library's callers run it.
struct DesignRunResult {
  DesignCounts counts;    // as the design's file records them (ResolveDesignCounts, the kernel range filled in)
  DesignOutcome outcome;  // synthesis, optimisation and the dimensions to write
};

// Designs the filter of requirements on KORVANE's analysis at counts (from ResolveDesignCounts),
// each analysis on WorkerCount(jobs) workers; the outcome does not depend on jobs. interrupted is
// asked during the optimisation (DesignFilter). False with error when the design fails.
bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, int jobs,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error);

}  // namespace korvane::design
