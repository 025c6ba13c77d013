/*
 * Runs an analysis in which each point gives the full 2-port, and passes the points on or keeps
 * them as a TwoPortResponse. The job form works by wrapping the caller's hooks around
 * RunAnalysisJob, and the overload that keeps the response is built on the one that feeds a
 * receiver. AnalyseTwoPort does its own setup and sweep and writes no files. Where a response is
 * kept, NoteFittedModel comes after the sweep, because the number of exact points is known only
 * then.
 */
#include "runs/two_port_analysis.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_workspace.h"
#include "analysis/fast_sweep_run.h"
#include "formats/output_file.h"
#include "model/structure.h"

namespace korvane {

int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, const TwoPortReceiver& receiver, bool& complete,
                             const RunHooks& hooks, const RunOptions& options, AnalysisReport* report) {
  complete = false;
  bool prepared = false;
  long long pointCount = -1;
  long long pointsTaken = 0;
  // The caller's hooks are copied and two of them replaced, so each replacement has to call the
  // original itself or the caller would no longer be told.
  RunHooks recording = hooks;
  recording.fullTwoPort = true;
  recording.structurePrepared = [&](const PreparedStructure& structure, const Characterisation& characterisation) {
    prepared = true;
    // M + 1 points; a negative M makes an empty sweep.
    pointCount = std::max(structure.structure().intervalCount + 1LL, 0LL);
    if (receiver.begin) {
      receiver.begin(DescribeSource(structure, characterisation, StructureFileOrigin(structurePath)), pointCount);
    }
    if (hooks.structurePrepared) hooks.structurePrepared(structure, characterisation);
  };
  recording.pointWritten = [&](long long point, const PointResult& result) {
    ++pointsTaken;
    if (receiver.point) receiver.point(result);
    if (hooks.pointWritten) hooks.pointWritten(point, result);
  };
  const int result = RunAnalysisJob(structurePath, outputs, control, sink, report, recording, options);
  // Judged by the points handed over, not by result: with 100 intervals it takes 101 points, and a
  // group-delay file that fails afterwards gives result 0 with complete still true. A prepared
  // structure with an empty sweep is complete at 0 points.
  complete = prepared && pointsTaken == pointCount;
  return result;
}

int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, std::optional<TwoPortResponse>& twoPort, const RunHooks& hooks,
                             const RunOptions& options, AnalysisReport* report) {
  twoPort.reset();
  TwoPortResponse response;
  TwoPortReceiver receiver;
  receiver.begin = [&](const ResponseSource& source, long long pointCount) {
    response.source = source;
    // The cast relies on pointCount having been held at 0 or above; a negative value would become
    // an enormous reservation.
    response.points.reserve(static_cast<std::size_t>(pointCount));
  };
  receiver.point = [&](const PointResult& point) { response.points.push_back(point); };
  bool complete = false;
  AnalysisReport localReport;
  // The exact point count is needed below even when the caller passes no report.
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  const int result =
      RunAnalysisJobForTwoPort(structurePath, outputs, control, sink, receiver, complete, hooks, options, &outcome);
  // Must come before response is moved into twoPort. It also runs after an incomplete job, whose
  // response is then discarded.
  NoteFittedModel(response.source, outcome.exactPoints, static_cast<long long>(response.points.size()),
                  options.fastSweep, options.fastSweepTolerance);
  if (complete) twoPort = std::move(response);
  return result;
}

std::optional<TwoPortResponse> AnalyseTwoPort(const std::string& structurePath, const RunOptions& options,
                                              const RunControl& control, MessageSink& sink) {
  StructureDescription structure;
  if (!ReadStructureFile(structurePath, structure, sink)) return std::nullopt;
  // Set up as the analysis job sets up a run asked for a 2-port output, so that every point is the same.
  const std::optional<AnalysisSetup> setup =
      SetUpAnalysis(std::move(structure), options, sink, {.fullTwoPort = true}, control);
  if (!setup) return std::nullopt;

  TwoPortResponse response;
  response.source = DescribeSource(setup->prepared, *setup->characterisation, StructureFileOrigin(structurePath));
  FrequencyWorkspace workspace(setup->prepared);
  long long exactPoints = 0;
  const SweepOutcome sweep = RunSweepAsChosen(
      options, setup->prepared, *setup->characterisation, workspace, control,
      [&](long long, const PointResult& result) {
        response.points.push_back(result);
        return true;
      },
      &exactPoints);
  // A cancelled sweep gives no response at all, even if some points were already collected.
  if (sweep.cancelled) return std::nullopt;
  NoteFittedModel(response.source, exactPoints, static_cast<long long>(response.points.size()), options.fastSweep,
                  options.fastSweepTolerance);
  return response;
}

// The text of what is placed after "No ", so "table file" gives "No table file written: ...", with
// the path on a line of its own.
void ReportTwoPortNotWritten(const std::string& path, const char* what, MessageSink& sink) {
  sink.Report({std::string("No ") + what + " written: the analysis did not run to the end of its sweep\n" + path,
               kTwoPortCaption});
}

}  // namespace korvane
