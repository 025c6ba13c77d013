#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/run_options.h"
#include "analysis/two_port_response.h"
#include "model/structure.h"

namespace korvane::extract {

// The full 2-port of a structure (as read) at frequencies (Hz, ascending), analysed as its file is with
// options on WorkerCount(jobs) workers; points where the fundamental is cut off at a port are left out.
// Empty with the analysis's first message in error when it refuses the structure.
std::optional<TwoPortResponse> AnalyseStructureTwoPort(const StructureDescription& structure,
                                                   const std::vector<double>& frequencies, const RunOptions& options,
                                                   int jobs, std::string& error);

}  // namespace korvane::extract
