#include "runs/analysis_run.h"

#include <memory>
#include <optional>
#include <utility>

#include "analysis/analyse_points.h"
#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "formats/results_file.h"
#include "model/structure.h"

namespace korvane {

namespace {

// Closes the results file and hands back the result of the run (0 when a write failed).
int Finish(ResultsFile& results, int result, MessageSink& sink) { return CloseResultsFile(results, sink) ? result : 0; }

// The run, with the structure read by read (which reports its own failures).
int Run(const std::function<bool(StructureDescription&)>& read, const std::string& resultsPath,
        const RunControl& control, MessageSink& sink, AnalysisReport* report, const RunHooks& hooks,
        const RunOptions& options) {
  AnalysisReport localReport;
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  outcome = AnalysisReport{};

  ResultsFile results;
  if (!CreateResultsFile(results, resultsPath, sink)) return 0;
  outcome.resultsFileCreated = true;

  StructureDescription structure;
  if (!read(structure)) return Finish(results, 0, sink);
  WriteResultsHeader(results, structure.intervalCount);
  const std::optional<AnalysisSetup> setup =
      SetUpAnalysis(std::move(structure), options, sink, {.fullTwoPort = hooks.fullTwoPort}, control);
  if (!setup) {
    outcome.cancelled = control.Cancelled();
    return Finish(results, 0, sink);
  }
  if (hooks.structurePrepared) hooks.structurePrepared(setup->prepared, *setup->characterisation);

  FrequencyWorkspace workspace(setup->prepared);
  const SweepOutcome sweep = AnalysePoints(
      setup->prepared, *setup->characterisation, PointFrequencies::SweepOf(setup->prepared.structure()), control,
      [&](long long point, const PointResult& result) {
        WriteResultsLine(results, result.frequency, result.reflection, result.transmission);
        if (!results.stream) return false;  // a write failed: the rest of the sweep could not be stored
        ++outcome.pointsWritten;
        if (hooks.pointWritten) hooks.pointWritten(point, result);
        return true;
      },
      workspace);
  outcome.cancelled = sweep.cancelled;
  return Finish(results, sweep.cancelled ? 0 : 1, sink);
}

}  // namespace

int AnalyzeStructure(const std::string& structurePath, const std::string& resultsPath, const RunControl& control,
                     MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  return Run([&](StructureDescription& structure) { return ReadStructureFile(structurePath, structure, sink); },
             resultsPath, control, sink, report, hooks, options);
}

int AnalyzeStructureText(std::string_view structureText, const std::string& resultsPath, const RunControl& control,
                         MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  return Run([&](StructureDescription& structure) { return ReadStructureText(structureText, structure, sink); },
             resultsPath, control, sink, report, hooks, options);
}

}  // namespace korvane
