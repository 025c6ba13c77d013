/*
 * Carries one analysis from the reading of its structure to its last results line, and decides
 * whether the new file takes the place of an older one. The entry points differ in how the
 * structure is read and in who owns the results file; each passes a reader to Run, either directly
 * or through RunToFile. Run records in the AnalysisReport how far it got, and ReplacesOlderResults
 * judges by that record together with the returned result.
 */
#include "runs/analysis_run.h"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_workspace.h"
#include "formats/results_file.h"
#include "analysis/analyse_points.h"
#include "analysis/fast_sweep_run.h"
#include "model/structure.h"

namespace korvane {

namespace {

// The run into the open results file, with the structure read by read (which reports its own failures).
int Run(const std::function<bool(StructureDescription&)>& read, ResultsFile& results, const RunControl& control,
        MessageSink& sink, AnalysisReport& outcome, const RunHooks& hooks, const RunOptions& options) {
  outcome = AnalysisReport{};
  StructureDescription structure;
  if (!read(structure)) return 0;
  // Written before the setup, so a structure refused there still leaves a file with its header
  // where no older one existed.
  WriteResultsHeader(results, structure.intervalCount);
  // The self-check sets the structure up again with counts of its own.
  std::optional<StructureDescription> asRead;
  // The copy has to be taken before the setup moves structure away. Its presence also tells the
  // sweep below to collect decibels.
  if (options.selfCheck) asRead = structure;
  SweepDecibels decibels;
  const std::optional<AnalysisSetup> setup =
      SetUpAnalysis(std::move(structure), options, sink, {.fullTwoPort = hooks.fullTwoPort}, control);
  if (!setup) {
    // Refused, or stopped while the junctions were built: no point was analysed.
    outcome.cancelled = control.Cancelled();
    // Set only here. A failed read returns earlier with this still false, and the older file is
    // then kept because the result is 0, nothing was cancelled and no point was written.
    outcome.stoppedBeforeSweep = true;
    return 0;
  }
  if (hooks.structurePrepared) hooks.structurePrepared(setup->prepared, *setup->characterisation);

  FrequencyWorkspace workspace(setup->prepared);
  const SweepOutcome sweep = RunSweepAsChosen(
      options, setup->prepared, *setup->characterisation, workspace, control,
      [&](long long point, const PointResult& result) {
        WriteResultsLine(results, result.frequency, result.reflection, result.transmission);
        if (!results.stream) return false;  // a write failed: the rest of the sweep could not be stored
        // Counted only after the stream has been tested, so a line that failed to write is not
        // included.
        ++outcome.pointsWritten;
        if (asRead) decibels.Add(result);
        if (hooks.pointWritten) hooks.pointWritten(point, result);
        return true;
      },
      &outcome.exactPoints);
  outcome.cancelled = sweep.cancelled;
  // A cancelled sweep leaves selfCheck empty, because the check needs the decibels of the whole
  // sweep.
  if (sweep.cancelled) return 0;
  if (asRead) {
    outcome.selfCheck = RunSelfCheck(*asRead, options, CountsOf(setup->prepared, *setup->characterisation), decibels,
                                     control.jobs, control.cancel, options.selfCheckBoth);
  }
  return 1;
}

// Creates the results file at resultsPath, runs into it and puts it in place as ReplacesOlderResults says.
int RunToFile(const std::function<bool(StructureDescription&)>& read, const std::string& resultsPath,
              const RunControl& control, MessageSink& sink, AnalysisReport* report, const RunHooks& hooks,
              const RunOptions& options) {
  AnalysisReport localReport;
  // The decision about the older file needs a report even when the caller wants none, so a local
  // one stands in for null.
  AnalysisReport& outcome = report != nullptr ? *report : localReport;
  outcome = AnalysisReport{};
  // Asked before this run creates anything, so the answer can only concern a file that was there
  // already.
  const bool older = OlderResultsAt(resultsPath);
  ResultsFile results;
  if (!CreateResultsFile(results, resultsPath, sink)) return 0;
  const int result = Run(read, results, control, sink, outcome, hooks, options);
  if (!FinishResultsFile(results, sink)) return 0;
  // Leaving without CloseResultsFile is what keeps the older file, and resultsFileCreated stays
  // false to say so.
  if (older && !ReplacesOlderResults(outcome, result)) return result;
  if (!CloseResultsFile(results, sink)) return 0;
  outcome.resultsFileCreated = true;
  return result;
}

}  // namespace

int AnalyseStructureInto(const std::string& structurePath, ResultsFile& results, const RunControl& control,
                         MessageSink& sink, AnalysisReport& report, const RunHooks& hooks, const RunOptions& options) {
  return Run([&](StructureDescription& structure) { return ReadStructureFile(structurePath, structure, sink); },
             results, control, sink, report, hooks, options);
}

bool ReplacesOlderResults(const AnalysisReport& report, int result) {
  // This test must come first: a cancellation while the junctions are built sets cancelled as
  // well, and the next line alone would then let a file without points replace good results.
  if (report.stoppedBeforeSweep) return false;
  // A sweep cancelled after 3 points has result 0 but still replaces the older file; an unreadable
  // structure, with result 0, no cancellation and 0 points, does not.
  return result == 1 || report.cancelled || report.pointsWritten > 0;
}

bool OlderResultsAt(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

int AnalyseStructure(const std::string& structurePath, const std::string& resultsPath, const RunControl& control,
                     MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  return RunToFile([&](StructureDescription& structure) { return ReadStructureFile(structurePath, structure, sink); },
                   resultsPath, control, sink, report, hooks, options);
}

int AnalyseStructureText(std::string_view structureText, const std::string& resultsPath, const RunControl& control,
                         MessageSink& sink, AnalysisReport* report, const RunHooks& hooks, const RunOptions& options) {
  return RunToFile([&](StructureDescription& structure) { return ReadStructureText(structureText, structure, sink); },
                   resultsPath, control, sink, report, hooks, options);
}

}  // namespace korvane
