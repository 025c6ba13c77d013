#include "runs/two_port_job.h"

#include <optional>

#include "formats/csv_table.h"
#include "formats/touchstone_writer.h"
#include "runs/two_port_analysis.h"

namespace korvane {

namespace {

std::string Beside(const std::string& structurePath, const char* extension) {
  const std::string base = structurePath.size() > 3 ? structurePath.substr(0, structurePath.size() - 3) : "";
  return base + extension;
}

}  // namespace

std::string DeriveTouchstoneName(const std::string& structurePath) { return Beside(structurePath, ".s2p"); }

std::string DeriveTableName(const std::string& structurePath) { return Beside(structurePath, ".csv"); }

int RunTwoPortAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const TwoPortOutputs& twoPort,
                          const RunControl& control, MessageSink& sink, bool* twoPortWritten, const RunHooks& hooks,
                          const RunOptions& options, AnalysisReport* report) {
  if (twoPortWritten != nullptr) *twoPortWritten = true;
  if (!twoPort.wanted()) return RunAnalysisJob(structurePath, outputs, control, sink, report, hooks, options);

  std::optional<TwoPortAnalysis> analysis;
  const int result = RunAnalysisJobForTwoPort(structurePath, outputs, control, sink, analysis, hooks, options, report);

  // Every point of the sweep analysed: the 2-port is whole even if the results file failed at its close.
  const bool complete = analysis.has_value();
  // A sweep stopped by its caller's cancellation writes no 2-port output and needs no message for
  // it: the caller reports the interruption.
  if (!complete && control.Cancelled()) {
    if (twoPortWritten != nullptr) *twoPortWritten = false;
    return result;
  }
  bool written = true;
  if (!twoPort.touchstone.empty()) {
    if (!complete) {
      ReportTwoPortNotWritten(twoPort.touchstone, "Touchstone file", sink);
      written = false;
    } else if (!WriteTouchstoneFile(twoPort.touchstone, analysis->source, analysis->points, sink)) {
      written = false;
    }
  }
  if (!twoPort.table.empty()) {
    if (!complete) {
      ReportTwoPortNotWritten(twoPort.table, "table file", sink);
      written = false;
    } else if (!WriteCsvTable(twoPort.table, analysis->points, sink)) {
      written = false;
    }
  }
  if (twoPortWritten != nullptr) *twoPortWritten = written;
  return result;
}

}  // namespace korvane
