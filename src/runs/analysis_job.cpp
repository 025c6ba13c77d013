#include "runs/analysis_job.h"

#include "model/structure_source.h"
#include "runs/analysis_run.h"
#include "post/group_delay.h"

namespace korvane {

OutputNames DeriveOutputNames(const std::string& structurePath) {
  const std::string base = OutputStem(structurePath);
  return {base + ".spv", base + ".gdv"};
}

int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, ProgressObserver& progress,
                   MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  const int result = AnalyzeStructure(structurePath, outputs.results, progress, sink, &outcome, hooks, options);
  if (outcome.resultsFileCreated) {
    ComputeGroupDelay(outputs.results, outputs.groupDelay, sink);
  } else {
    // Never derive a group delay from an older results file left at that path.
    WriteEmptyGroupDelayFile(outputs.groupDelay, sink);
  }
  return result;
}

}  // namespace korvane
