#pragma once

#include <string>

#include "runs/analysis_run.h"
#include "analysis/run_control.h"
#include "base/message_sink.h"

namespace korvane {

// The two output files of one analysis, named after the structure file.
struct OutputNames {
  std::string results;     // the output stem of the path (model/structure_source.h), plus ".spv"
  std::string groupDelay;  // the output stem of the path, plus ".gdv"
};

// Names the output files after the output stem of the structure file's path: "f1.iv" and
// "f1.kvs.toml" give "f1.spv" and "f1.gdv". The path must be longer than three characters.
OutputNames DeriveOutputNames(const std::string& structurePath);

// The whole job of one structure file, as both front ends run it: the analysis into the results
// file, then the group delay from it, run with control (runs/analysis_run.h) and reporting every message
// to sink. The two files replace an older pair together, only once both are complete, and only as
// ReplacesOlderResults (analysis_run.h) says; a pair that cannot be created or written leaves the
// older pair as it was. Returns the result of the analysis (1 complete, 0 stopped by an error or by
// a file that could not be written).
int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                   MessageSink& sink, AnalysisReport* report = nullptr, const RunHooks& hooks = {},
                   const RunOptions& options = {});

}  // namespace korvane
