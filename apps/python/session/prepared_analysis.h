#pragma once

#include <memory>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane::python {

// What the module computes once for a structure and run options and keeps with the structure between
// analyses: the structure checked and prepared (thermal expansion, reversal, humid air, the extended
// analysis's counts) and its characterisation for the full 2-port (mode numbers, take-over choices,
// kernel counts, static matrices of the cascaded junctions and of the chain seen from its other end),
// with the warnings the set-up gave. Never changed once made, so any number of threads may analyse
// points of one at once.
struct PreparedAnalysis {
  AnalysisSetup setup;
  RunOptions options;
  std::vector<Warning> warnings;  // the default path's kernel check
};

// Whether two choices of run options prepare a structure alike.
bool SameRunOptions(const RunOptions& a, const RunOptions& b);

// Checks the description as the command-line tool does for these run options, prepares and
// characterises it for the full 2-port (analysis/analysis_setup.h), building its junctions' matrices on
// control's workers (the characterisation does not depend on their number). Throws AnalysisRefused with the
// first message box: at RefusedAt::kGeometry for a junction whose sections do not overlap, at
// RefusedAt::kStructure for every other refusal.
std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description,
                                                        const RunOptions& options, const RunControl& control);

}  // namespace korvane::python
