#pragma once

#include <string>

#include "runs/analysis_run.h"
#include "analysis/run_control.h"
#include "base/message_sink.h"

namespace korvane {

// The two output files of one analysis, named after the structure file.
struct OutputNames {
  std::string results;     // path without its last three characters, plus ".spv"
  std::string groupDelay;  // path without its last three characters, plus ".gdv"
};

// Names the output files by dropping the last three characters of the structure file's path
// ("f1.iv" gives "f1.spv" and "f1.gdv"). The path must be longer than three characters.
OutputNames DeriveOutputNames(const std::string& structurePath);

// The whole job of one structure file, as both front ends run it: the analysis into the results
// file, then the group delay from it (an empty group-delay file when no results file could be
// created), run with control (runs/analysis_run.h) and reporting every message to sink. Returns the
// result of the analysis (1 complete, 0 stopped by an error).
int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                   MessageSink& sink, AnalysisReport* report = nullptr, const RunHooks& hooks = {},
                   const RunOptions& options = {});

}  // namespace korvane
