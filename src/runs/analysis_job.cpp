#include "runs/analysis_job.h"

#include "runs/analysis_run.h"
#include "post/group_delay.h"

namespace korvane {

OutputNames DeriveOutputNames(const std::string& structurePath) {
  const std::string base = structurePath.size() > 3 ? structurePath.substr(0, structurePath.size() - 3) : "";
  return {base + ".spv", base + ".gdv"};
}

int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                   MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  const int result = AnalyzeStructure(structurePath, outputs.results, control, sink, &outcome, hooks, options);
  if (outcome.resultsFileCreated) {
    ComputeGroupDelay(outputs.results, outputs.groupDelay, sink);
  } else {
    // Never derive a group delay from an older results file left at that path.
    WriteEmptyGroupDelayFile(outputs.groupDelay, sink);
  }
  return result;
}

}  // namespace korvane
