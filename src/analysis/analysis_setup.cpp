#include "analysis/analysis_setup.h"

#include <utility>

#include "analysis/analyse_points.h"
#include "analysis/kernel_check.h"
#include "model/extended_counts.h"

namespace korvane {

namespace {

// The checks of a run, applying the extended analysis's counts to structure when it runs.
bool CheckAndApplyCounts(StructureDescription& structure, const RunOptions& options, MessageSink& sink) {
  if (!options.extended) return CheckStructureLimits(structure, sink);
  return ApplyExtendedCounts(structure, options.counts, sink) && CheckExtendedLimits(structure, sink);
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
  if (!options.extended) WarnOfKernelShortfalls(*prepared, sink);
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
  std::vector<PointResult> results = AnalysePoints(*setup, sweep, control);
  if (static_cast<long long>(results.size()) != sweep.size()) return std::nullopt;  // cancelled
  return results;
}

}  // namespace korvane
