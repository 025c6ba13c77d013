/*
 * Turns a structure as read into either a yes/no check, a setup ready to sweep, or the results of
 * its whole sweep. Each entry point first settles the effective options and applies them to its
 * own copy of the structure, so a check and a real run judge the same thing. The sweep builds on
 * the setup, then analyses every frequency exactly or hands exact batches to the fast sweep. An
 * empty result means a reported failure or a cancellation.
 */
#include "analysis/analysis_setup.h"

#include <span>
#include <utility>

#include "analysis/analyse_points.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/frequency_workspace.h"
#include "analysis/kernel_check.h"
#include "model/extended_counts.h"

namespace korvane {

namespace {

// The options a structure runs with: the caller's, or the extended analysis and the walls' roughness a
// structure description asks for when the caller did not choose them.
RunOptions EffectiveOptions(const StructureDescription& structure, const RunOptions& given) {
  RunOptions options = given;
  // Zero counts as not chosen. This precedes the early return below, so the structure's roughness
  // also reaches default runs.
  if (options.roughnessUm == 0.0) options.roughnessUm = structure.requested.roughnessUm;
  // A caller who already chose the extended analysis keeps their own counts; a positive corner
  // radius is enough to switch it on.
  if (options.extended || !(structure.requested.extended || options.cornerRadiusMm > 0.0)) return options;
  RunOptions effective = options;
  effective.extended = true;
  if (!structure.requested.extended) return effective;
  const RequestedAccuracy& r = structure.requested;
  // Without a positive requested basis count, the caller's counts stay in force.
  if (r.basis > 0) effective.counts = AnalysisCounts{r.basis, r.kernel, r.modes};
  return effective;
}

// The checks of a run, applying the extended analysis's counts to structure when it runs.
bool CheckAndApplyCounts(StructureDescription& structure, const RunOptions& given, MessageSink& sink) {
  const RunOptions options = EffectiveOptions(structure, given);
  // Micrometres to metres: 2 becomes 2e-6.
  structure.roughness = options.roughnessUm * 1e-6;
  if (!options.extended) return CheckStructureLimits(structure, sink);
  if (!ApplyExtendedCounts(structure, options.counts, sink) || !CheckExtendedLimits(structure, sink)) return false;
  if (!(options.cornerRadiusMm > 0.0)) return true;
  const int steps = options.cornerSteps > 0 ? options.cornerSteps : kDefaultCornerSteps;
  // The limits are checked again because the first check ran before the corners were applied.
  return ApplyMilledCorners(structure, options.cornerRadiusMm, steps, sink) && CheckExtendedLimits(structure, sink);
}

}  // namespace

bool CheckStructureForRun(StructureDescription structure, const RunOptions& options, MessageSink& sink) {
  return CheckAndApplyCounts(structure, options, sink);
}

std::optional<AnalysisSetup> SetUpAnalysis(StructureDescription structure, const RunOptions& options, MessageSink& sink,
                                           const CharacterisationOptions& characterisation,
                                           const RunControl& control) {
  if (!CheckAndApplyCounts(structure, options, sink)) return std::nullopt;
  std::optional<PreparedStructure> prepared = PrepareStructure(std::move(structure), sink);
  if (!prepared) return std::nullopt;
  // In the extended analysis Characterise checks the kernel counts itself and fails on a
  // shortfall; here one only warns.
  if (!prepared->structure().extended) WarnOfKernelShortfalls(*prepared, sink);
  std::shared_ptr<const Characterisation> characterised = Characterise(*prepared, sink, characterisation, control);
  if (!characterised) return std::nullopt;
  return AnalysisSetup{std::move(*prepared), std::move(characterised)};
}

std::optional<std::vector<PointResult>> AnalyseSweep(StructureDescription structure, const RunOptions& options,
                                                     MessageSink& sink,
                                                     const CharacterisationOptions& characterisation,
                                                     const RunControl& control) {
  std::optional<AnalysisSetup> setup = SetUpAnalysis(std::move(structure), options, sink, characterisation, control);
  if (!setup) return std::nullopt;
  const PointFrequencies sweep = PointFrequencies::SweepOf(setup->prepared.structure());
  if (options.fastSweep) {
    FrequencyWorkspace workspace(setup->prepared);
    std::vector<double> frequencies;
    for (long long n = 0; n < sweep.size(); ++n) frequencies.push_back(sweep[n]);
    const RunControl exactControl(control.jobs, control.cancel);
    FastSweepPoints fast = SweepFast(
        setup->prepared, *setup->characterisation, frequencies,
        [&](std::span<const double> at, std::vector<PointResult>& exact) {
          exact = AnalysePoints(*setup, at, exactControl);
          // Fewer results than frequencies means the batch was cut short, which the false return
          // passes to SweepFast.
          return exact.size() == at.size();
        },
        options.fastSweepTolerance, workspace);
    if (fast.stopped) return std::nullopt;  // cancelled
    return std::move(fast.points);
  }
  std::vector<PointResult> results = AnalysePoints(*setup, sweep, control);
  // A partial sweep is dropped whole: 60 results for 101 points give an empty return.
  if (static_cast<long long>(results.size()) != sweep.size()) return std::nullopt;  // cancelled
  return results;
}

}  // namespace korvane
