/*
 * Repeats the sweep of a structure file in memory, passes what SweepDecibels gathers from it to
 * RunSelfCheck, and turns the estimates that come back into one line of text. The points are
 * analysed one after another in a single workspace, while jobs goes to the setup and to the check.
 */
#include "runs/accuracy_check.h"

#include "analysis/analysis_setup.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_workspace.h"
#include "base/message_sink.h"
#include "model/structure.h"

namespace korvane {

std::optional<SelfCheck> CheckAccuracyOfFile(const std::string& path, const RunOptions& options, int jobs) {
  CollectingMessageSink quiet;
  StructureDescription structure;
  if (!ReadStructureFile(path, structure, quiet)) return std::nullopt;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, quiet, {}, RunControl(jobs));
  if (!setup) return std::nullopt;
  FrequencyWorkspace workspace(setup->prepared);
  SweepDecibels sweep;
  const StructureDescription& s = setup->prepared.structure();
  // Both ends are included: an intervalCount of 4 gives the five points 0 to 4, and a negative one
  // leaves sweep empty.
  for (long long n = 0; n <= s.intervalCount; ++n) {
    sweep.Add(AnalysePoint(setup->prepared, *setup->characterisation, SweepFrequency(s, n), workspace));
  }
  return RunSelfCheck(structure, options, CountsOf(setup->prepared, *setup->characterisation), sweep, jobs, nullptr,
                      true);
}

std::string AccuracyCheckLine(const std::string& file, const SelfCheck& check) {
  std::string line = file + ": self-check: ";
  // In an extended run the main estimate is already the extended analysis's, so it is printed
  // alone.
  if (check.extendedRun) return line + "--extended: " + AccuracyText(check.estimate) + "\n";
  line += "at the file's counts " + AccuracyText(check.estimate);
  if (check.extendedEstimate) line += "; --extended: " + AccuracyText(*check.extendedEstimate);
  return line + "\n";
}

}  // namespace korvane
