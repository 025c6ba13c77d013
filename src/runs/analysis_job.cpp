#include "runs/analysis_job.h"

#include "model/structure_source.h"
#include "runs/analysis_run.h"
#include "post/group_delay.h"

namespace korvane {

OutputNames DeriveOutputNames(const std::string& structurePath) {
  const std::string base = OutputStem(structurePath);
  return {base + ".spv", base + ".gdv"};
}

int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                   MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  outcome = AnalysisReport{};
  // The pair is replaced together: both files are made beside their paths, and both put in place only
  // once both are complete. A pair that cannot be made leaves the older pair as it was.
  const bool older = OlderResultsAt(outputs.results);
  ResultsFile results;
  if (!CreateResultsFile(results, outputs.results, sink)) return 0;
  ReplacementFile groupDelay;
  if (!OpenGroupDelayFile(groupDelay, outputs.groupDelay, sink)) return 0;
  const int result = AnalyseStructureInto(structurePath, results, control, sink, outcome, hooks, options);
  if (!FinishResultsFile(results, sink)) return 0;
  if (older && !ReplacesOlderResults(outcome, result)) return result;
  if (!FinishGroupDelayFile(groupDelay, GroupDelayTextOf(results.replacement.temporaryPath()), sink)) return 0;
  if (!CloseResultsFile(results, sink)) return 0;
  if (!groupDelay.Commit()) {
    ReportGroupDelayWriteError(outputs.groupDelay, sink);
    return 0;
  }
  outcome.resultsFileCreated = true;
  return result;
}

}  // namespace korvane
