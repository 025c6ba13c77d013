#include "analysis/analysis_setup.h"

#include <span>
#include <utility>

#include "analysis/fast_sweep_run.h"
#include "analysis/frequency_workspace.h"
#include "analysis/kernel_check.h"
#include "analysis/progress_observer.h"
#include "analysis/sweep.h"
#include "model/extended_counts.h"

namespace korvane {

namespace {

// The options a structure runs with: the caller's, or the extended analysis a structure description
// asks for when the caller did not choose it.
RunOptions EffectiveOptions(const StructureDescription& structure, const RunOptions& options) {
  if (options.extended || !(structure.requested.extended || options.cornerRadiusMm > 0.0)) return options;
  RunOptions effective = options;
  effective.extended = true;
  if (!structure.requested.extended) return effective;
  const RequestedAccuracy& r = structure.requested;
  if (r.basis > 0) effective.counts = AnalysisCounts{r.basis, r.kernel, r.modes};
  return effective;
}

// The checks of a run, applying the extended analysis's counts to structure when it runs.
bool CheckAndApplyCounts(StructureDescription& structure, const RunOptions& given, MessageSink& sink) {
  const RunOptions options = EffectiveOptions(structure, given);
  structure.roughness = options.roughnessUm * 1e-6;
  if (!options.extended) return CheckStructureLimits(structure, sink);
  if (!ApplyExtendedCounts(structure, options.counts, sink) || !CheckExtendedLimits(structure, sink)) return false;
  if (!(options.cornerRadiusMm > 0.0)) return true;
  const int steps = options.cornerSteps > 0 ? options.cornerSteps : kDefaultCornerSteps;
  return ApplyMilledCorners(structure, options.cornerRadiusMm, steps, sink) && CheckExtendedLimits(structure, sink);
}

}  // namespace

bool CheckStructureForRun(StructureDescription structure, const RunOptions& options, MessageSink& sink) {
  return CheckAndApplyCounts(structure, options, sink);
}

std::optional<AnalysisSetup> SetUpAnalysis(StructureDescription structure, const RunOptions& options, MessageSink& sink,
                                           const CharacterisationOptions& characterisation) {
  if (!CheckAndApplyCounts(structure, options, sink)) return std::nullopt;
  std::optional<PreparedStructure> prepared = PrepareStructure(std::move(structure), sink);
  if (!prepared) return std::nullopt;
  if (!prepared->structure().extended) WarnOfKernelShortfalls(*prepared, sink);
  std::shared_ptr<const Characterisation> characterised = Characterise(*prepared, sink, characterisation);
  if (!characterised) return std::nullopt;
  return AnalysisSetup{std::move(*prepared), std::move(characterised)};
}

std::optional<std::vector<PointResult>> AnalyseSweep(StructureDescription structure, const RunOptions& options,
                                                     MessageSink& sink,
                                                     const CharacterisationOptions& characterisation) {
  std::optional<AnalysisSetup> setup = SetUpAnalysis(std::move(structure), options, sink, characterisation);
  if (!setup) return std::nullopt;
  FrequencyWorkspace workspace(setup->prepared);
  const StructureDescription& s = setup->prepared.structure();
  std::vector<PointResult> results;
  results.reserve(s.intervalCount >= 0 ? static_cast<std::size_t>(s.intervalCount) + 1 : 0);
  std::vector<double> frequencies;
  for (long long n = 0; n <= s.intervalCount; ++n) frequencies.push_back(SweepFrequency(s, n));
  if (options.fastSweep) {
    FastSweepPoints fast = SweepFast(
        setup->prepared, *setup->characterisation, frequencies,
        [&](std::span<const double> at, std::vector<PointResult>& exact) {
          for (double f : at) exact.push_back(AnalysePoint(setup->prepared, *setup->characterisation, f, workspace));
          return true;
        },
        options.fastSweepTolerance, workspace);
    return std::move(fast.points);
  }
  for (double f : frequencies) results.push_back(AnalysePoint(setup->prepared, *setup->characterisation, f, workspace));
  return results;
}

}  // namespace korvane
