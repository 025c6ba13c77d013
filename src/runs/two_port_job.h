#pragma once

#include <string>

#include "runs/analysis_job.h"
#include "runs/analysis_run.h"
#include "analysis/progress_observer.h"
#include "base/message_sink.h"

namespace korvane {

// The 2-port outputs asked of one analysis; an empty path is not written.
struct TwoPortOutputs {
  std::string touchstone;  // Touchstone file (.s2p)
  std::string table;       // CSV table
  bool wanted() const { return !touchstone.empty() || !table.empty(); }
};

// The names beside a structure file, by the rule of the results file: the path without its last
// three characters, plus ".s2p" or ".csv".
std::string DeriveTouchstoneName(const std::string& structurePath);
std::string DeriveTableName(const std::string& structurePath);

// The analysis job of one structure file (analysis/analysis_job.h), analysed for the full 2-port
// when twoPort asks for an output, followed by the 2-port outputs: written when every point of the
// sweep was analysed (each output that cannot be written is reported and the other still written),
// else each is reported as not written (without a message when control's cancellation stopped the run). Messages go to sink,
// those of the 2-port outputs with the caption "KORVANE". Returns the result of the analysis (1 complete, 0 stopped by
// an error); twoPortWritten, when given, tells whether every 2-port output asked for was written. options chooses the
// default path or the extended analysis, whose counts the Touchstone file's counts line then gives; report, when given,
// how far the analysis got.
int RunTwoPortAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const TwoPortOutputs& twoPort,
                          const RunControl& control, MessageSink& sink, bool* twoPortWritten = nullptr,
                          const RunHooks& hooks = {}, const RunOptions& options = {}, AnalysisReport* report = nullptr);

}  // namespace korvane
