#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "analysis/frequency_point.h"
#include "analysis/run_options.h"
#include "analysis/workers.h"
#include "base/message_sink.h"
#include "model/structure.h"

namespace korvane {

// The sweep of a structure held in memory (as read, before its preparation), as the analysis of its file
// would run it with options (the fast sweep when options ask for it) on jobs workers, without writing any
// file: the structure being tuned in the desktop program. Empty after the analysis's message to sink, or
// when cancel (read before every point) stops it.
std::optional<std::vector<PointResult>> SweepStructure(const StructureDescription& structure, const RunOptions& options,
                                                       MessageSink& sink, const std::atomic<bool>* cancel = nullptr,
                                                       int jobs = kAllCores);

}  // namespace korvane
