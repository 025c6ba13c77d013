#include "runs/two_port_analysis.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "analysis/analyse_points.h"
#include "analysis/analysis_setup.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "formats/output_file.h"

namespace korvane {

int RunAnalysisJobForTwoPort(const std::string& structurePath, const OutputNames& outputs, const RunControl& control,
                             MessageSink& sink, std::optional<TwoPortAnalysis>& twoPort, const RunHooks& hooks,
                             const RunOptions& options, AnalysisReport* report) {
  twoPort.reset();
  TwoPortAnalysis analysis;
  bool prepared = false;
  long long pointCount = -1;
  RunHooks recording = hooks;
  recording.fullTwoPort = true;
  recording.structurePrepared = [&](const PreparedStructure& structure, const Characterisation& characterisation) {
    prepared = true;
    analysis.source = DescribeSource(structure, characterisation, StructureFileOrigin(structurePath));
    // M + 1 points; a negative M makes an empty sweep.
    pointCount = std::max(structure.structure().intervalCount + 1LL, 0LL);
    analysis.points.reserve(static_cast<std::size_t>(pointCount));
    if (hooks.structurePrepared) hooks.structurePrepared(structure, characterisation);
  };
  recording.pointWritten = [&](long long point, const PointResult& result) {
    analysis.points.push_back(result);
    if (hooks.pointWritten) hooks.pointWritten(point, result);
  };
  const int result = RunAnalysisJob(structurePath, outputs, control, sink, report, recording, options);
  if (prepared && static_cast<long long>(analysis.points.size()) == pointCount) twoPort = std::move(analysis);
  return result;
}

std::optional<TwoPortAnalysis> AnalyseTwoPort(const std::string& structurePath, const RunOptions& options,
                                              const RunControl& control, MessageSink& sink) {
  StructureDescription structure;
  if (!ReadStructureFile(structurePath, structure, sink)) return std::nullopt;
  // Set up as the analysis job sets up a run asked for a 2-port output, so that every point is the same.
  const std::optional<AnalysisSetup> setup =
      SetUpAnalysis(std::move(structure), options, sink, {.fullTwoPort = true}, control);
  if (!setup) return std::nullopt;

  TwoPortAnalysis analysis;
  analysis.source = DescribeSource(setup->prepared, *setup->characterisation, StructureFileOrigin(structurePath));
  FrequencyWorkspace workspace(setup->prepared);
  const SweepOutcome sweep = AnalysePoints(
      setup->prepared, *setup->characterisation, PointFrequencies::SweepOf(setup->prepared.structure()), control,
      [&](long long, const PointResult& result) {
        analysis.points.push_back(result);
        return true;
      },
      workspace);
  if (sweep.cancelled) return std::nullopt;
  return analysis;
}

void ReportTwoPortNotWritten(const std::string& path, const char* what, MessageSink& sink) {
  sink.Report({std::string("No ") + what + " written: the analysis did not run to the end of its sweep\n" + path,
               kTwoPortCaption});
}

TwoPortData TwoPortDataOf(std::span<const PointResult> points) {
  TwoPortData data;
  const TouchstoneText touchstone = FormatTouchstone(TouchstoneSource{}, points);
  if (!touchstone.text.empty()) ParseTouchstoneText(touchstone.text, "2-port.s2p", data);
  return data;
}

}  // namespace korvane
