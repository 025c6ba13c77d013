#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane {

// A structure ready to sweep: checked, prepared and characterised for one choice of run options.
struct AnalysisSetup {
  PreparedStructure prepared;
  std::shared_ptr<const Characterisation> characterisation;
};

// The checks SetUpAnalysis makes of a structure as read before it prepares it: against the file's
// capacities, or with options.extended against the extended ceilings with the counts of options.
// Returns false after the message of the first failure.
bool CheckStructureForRun(StructureDescription structure, const RunOptions& options, MessageSink& sink);

// Checks a structure as read (against the file's capacities, or for the extended analysis with the
// counts of options against the extended ceilings), prepares and characterises it (with the choices
// of characterisation, its junctions on control's workers). Warnings (the default path's kernel check)
// and the one message of the first failure go to sink. Empty after that message, or without one when
// control's cancellation stopped the characterisation.
std::optional<AnalysisSetup> SetUpAnalysis(StructureDescription structure, const RunOptions& options, MessageSink& sink,
                                           const CharacterisationOptions& characterisation = {},
                                           const RunControl& control = {});

// The whole sweep of a structure as read, for library callers (the Python module's
// analyze(structure, extended, counts), design and tolerance runs): SetUpAnalysis, then every point
// in order (AnalysePoints, analysis/analyse_points.h), both on control's workers. Empty after a
// message, or when control's cancellation stopped the run.
std::optional<std::vector<PointResult>> AnalyseSweep(StructureDescription structure, const RunOptions& options,
                                                     MessageSink& sink,
                                                     const CharacterisationOptions& characterisation = {},
                                                     const RunControl& control = {});

}  // namespace korvane
