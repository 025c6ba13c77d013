/*
 * Runs one analysis, then derives the group delay file from the results file that run created.
 */
#include "analysis/analysis_job.h"

#include "analysis/analysis_run.h"
#include "post/group_delay.h"

// Cuts the last three characters unchecked: "line.st" gives "line.spv" and "line.gdv"; three or
// fewer leave bare extensions.
OutputNames DeriveOutputNames(const std::string& structurePath) {
  const std::string base = structurePath.size() > 3 ? structurePath.substr(0, structurePath.size() - 3) : "";
  return {base + ".spv", base + ".gdv"};
}

int RunAnalysisJob(const std::string& structurePath, const OutputNames& outputs, DrawingContext& dc, int left, int top,
                   int right, int bottom) {
  AnalysisReport report;
  const int result = AnalyzeStructure(structurePath, outputs.results, dc, left, top, right, bottom, &report);
  // Tests the flag, not result: a run can return 0 after it has already replaced the results file.
  if (report.resultsFileCreated) {
    ComputeGroupDelay(outputs.results, outputs.groupDelay);
  } else {
    // Never derive a group delay from an older results file left at that path.
    WriteEmptyGroupDelayFile(outputs.groupDelay);
  }
  return result;
}
