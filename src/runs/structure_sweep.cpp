#include "runs/structure_sweep.h"

#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/progress_observer.h"

namespace korvane {

std::optional<std::vector<PointResult>> SweepStructure(const StructureDescription& structure, const RunOptions& options,
                                                       MessageSink& sink, const std::atomic<bool>* cancel, int jobs) {
  CharacterisationOptions characterisation;
  characterisation.jobs = jobs;
  std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink, characterisation);
  if (!setup) return std::nullopt;
  FrequencyWorkspace workspace(setup->prepared);
  NoProgress progress;
  std::vector<PointResult> points;
  const SweepOutcome outcome = RunSweepAsChosen(
      options, setup->prepared, *setup->characterisation, workspace, progress,
      [&points](long long, const PointResult& result) {
        points.push_back(result);
        return true;
      },
      cancel, jobs);
  if (outcome.cancelled) return std::nullopt;
  return points;
}

}  // namespace korvane
