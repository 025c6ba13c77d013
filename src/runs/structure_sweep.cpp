/*
 * Sweeps a structure held in memory and returns its points in a vector, or nothing when the setup
 * or the sweep stops early. One RunControl carries the worker count and the cancellation flag
 * through both stages.
 */
#include "runs/structure_sweep.h"

#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/run_control.h"

namespace korvane {

std::optional<std::vector<PointResult>> SweepStructure(const StructureDescription& structure, const RunOptions& options,
                                                       MessageSink& sink, const std::atomic<bool>* cancel, int jobs) {
  const RunControl control(jobs, cancel);
  std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink, {}, control);
  if (!setup) return std::nullopt;
  FrequencyWorkspace workspace(setup->prepared);
  std::vector<PointResult> points;
  const SweepOutcome outcome = RunSweepAsChosen(options, setup->prepared, *setup->characterisation, workspace, control,
                                                [&points](long long, const PointResult& result) {
                                                  points.push_back(result);
                                                  return true;
                                                });
  // Points gathered before the cancellation are dropped, so a caller that gets a vector from a
  // cancelled run cannot arise and no partial sweep passes for a whole one.
  if (outcome.cancelled) return std::nullopt;
  return points;
}

}  // namespace korvane
