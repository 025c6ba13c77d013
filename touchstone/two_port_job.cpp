/*
 * Runs the structure analysis and, when 2-port outputs are wanted, collects the sweep's points
 * through wrapped hooks to write a Touchstone file, a CSV table or both afterwards. The files are
 * written only once the sweep has delivered its full number of points. Their success is reported
 * through a separate flag, while the return value stays that of the analysis itself.
 */
#include "touchstone/two_port_job.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "touchstone/csv_table.h"
#include "touchstone/output_file.h"
#include "touchstone/touchstone_writer.h"

namespace korvane {

namespace {

// Cuts the last three characters without checking them, so "flt.iv" with ".s2p" gives "flt.s2p". A
// path of three characters or fewer yields the extension alone.
std::string Beside(const std::string& structurePath, const char* extension) {
  const std::string base = structurePath.size() > 3 ? structurePath.substr(0, structurePath.size() - 3) : "";
  return base + extension;
}

void ReportNotWritten(const std::string& path, const char* what, MessageSink& sink) {
  sink.Report({std::string("No ") + what + " written: the analysis did not run to the end of its sweep\n" + path,
               kTwoPortCaption});
}

}  // namespace

std::string DeriveTouchstoneName(const std::string& structurePath) { return Beside(structurePath, ".s2p"); }

std::string DeriveTableName(const std::string& structurePath) { return Beside(structurePath, ".csv"); }

int RunTwoPortAnalysisJob(const std::string& structurePath, const OutputNames& outputs, const TwoPortOutputs& twoPort,
                          ProgressObserver& progress, MessageSink& sink, bool* twoPortWritten, const RunHooks& hooks,
                          const RunOptions& options, AnalysisReport* report) {
  // Set before the early return, so a run that wants no 2-port output counts as having nothing
  // unwritten.
  if (twoPortWritten != nullptr) *twoPortWritten = true;
  if (!twoPort.wanted()) return RunAnalysisJob(structurePath, outputs, progress, sink, report, hooks, options);

  std::optional<TouchstoneSource> source;
  // No vector size equals -1, so a run that fails before the structure is prepared cannot pass for
  // a complete one.
  long long pointCount = -1;
  std::vector<PointResult> points;
  // Working on a copy keeps the caller's cancel flag and other hooks in force; the two replaced
  // below forward to the caller's own.
  RunHooks recording = hooks;
  recording.fullTwoPort = true;
  recording.structurePrepared = [&](const PreparedStructure& prepared, const Characterisation& characterisation) {
    source = DescribeSource(prepared, characterisation, StructureFileOrigin(structurePath));
    // M + 1 points; a negative M makes an empty sweep.
    pointCount = std::max(prepared.structure().intervalCount + 1LL, 0LL);
    points.reserve(static_cast<std::size_t>(pointCount));
    if (hooks.structurePrepared) hooks.structurePrepared(prepared, characterisation);
  };
  recording.pointWritten = [&](long long point, const PointResult& result) {
    points.push_back(result);
    if (hooks.pointWritten) hooks.pointWritten(point, result);
  };
  const int result = RunAnalysisJob(structurePath, outputs, progress, sink, report, recording, options);

  // Every point of the sweep analysed: the 2-port is whole even if the results file failed at its close.
  const bool complete = source && static_cast<long long>(points.size()) == pointCount;
  // A sweep stopped by its caller's cancellation writes no 2-port output and needs no message for
  // it: the caller reports the interruption.
  if (!complete && hooks.cancel != nullptr && hooks.cancel->load()) {
    if (twoPortWritten != nullptr) *twoPortWritten = false;
    return result;
  }
  bool written = true;
  if (!twoPort.touchstone.empty()) {
    // Each output is tried on its own, so a failed Touchstone file does not stop the table, and
    // either failure clears the flag.
    if (!complete) {
      ReportNotWritten(twoPort.touchstone, "Touchstone file", sink);
      written = false;
    } else if (!WriteTouchstoneFile(twoPort.touchstone, *source, points, sink)) {
      written = false;
    }
  }
  if (!twoPort.table.empty()) {
    if (!complete) {
      ReportNotWritten(twoPort.table, "table file", sink);
      written = false;
    } else if (!WriteCsvTable(twoPort.table, points, sink)) {
      written = false;
    }
  }
  if (twoPortWritten != nullptr) *twoPortWritten = written;
  return result;
}

}  // namespace korvane
