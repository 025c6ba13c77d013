#include "runs/two_port_job.h"

#include <optional>

#include "formats/csv_table.h"
#include "model/structure_source.h"
#include "formats/touchstone_writer.h"
#include "runs/two_port_analysis.h"

namespace korvane {

namespace {

std::string Beside(const std::string& structurePath, const char* extension) {
  return OutputStem(structurePath) + extension;
}

}  // namespace

std::string DeriveTouchstoneName(const std::string& structurePath) { return Beside(structurePath, ".s2p"); }

std::string DeriveTableName(const std::string& structurePath) { return Beside(structurePath, ".csv"); }

int RunTwoPortAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const TwoPortOutputs& twoPort,
                          const RunControl& control, MessageSink& sink, bool* twoPortWritten, const RunHooks& hooks,
                          const RunOptions& options, AnalysisReport* report) {
  if (twoPortWritten != nullptr) *twoPortWritten = true;
  if (!twoPort.wanted()) return RunAnalysisJob(structurePath, outputs, control, sink, report, hooks, options);

  // The outputs take the points as the sweep gives them: none holds the sweep in memory.
  std::optional<TouchstoneWriter> touchstone;
  std::optional<CsvTableWriter> table;
  TwoPortReceiver receiver;
  long long pointCount = 0;
  receiver.begin = [&](const ResponseSource& source, long long points) {
    pointCount = points;
    if (!twoPort.touchstone.empty()) touchstone.emplace(twoPort.touchstone, source);
    if (!twoPort.table.empty()) table.emplace(twoPort.table);
  };
  receiver.point = [&](const PointResult& point) {
    if (touchstone) touchstone->Add(point);
    if (table) table->Add(point);
  };
  // Every point of the sweep analysed: the 2-port is whole even if the results file failed at its close.
  bool complete = false;
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  const int result =
      RunAnalysisJobForTwoPort(structurePath, outputs, control, sink, receiver, complete, hooks, options, &outcome);
  if (touchstone) {
    NoteFittedModel(touchstone->Source(), outcome.exactPoints, pointCount, options.fastSweep,
                    options.fastSweepTolerance);
    // The extended analysis says how accurate it is; the default path's estimate goes to its note.
    if (outcome.selfCheck && outcome.selfCheck->extendedRun) {
      touchstone->Source().selfCheckLine = AccuracyCommentText(*outcome.selfCheck);
    }
  }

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
    } else if (!touchstone->Finish(sink)) {
      written = false;
    }
  }
  if (!twoPort.table.empty()) {
    if (!complete) {
      ReportTwoPortNotWritten(twoPort.table, "table file", sink);
      written = false;
    } else if (!table->Finish(sink)) {
      written = false;
    }
  }
  if (twoPortWritten != nullptr) *twoPortWritten = written;
  return result;
}

}  // namespace korvane
