#include "python/session/prepared_analysis.h"

#include <optional>
#include <utility>

#include "analysis/frequency_workspace.h"
#include "python/session/analysis_refused.h"

namespace korvane::python {

std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description) {
  CollectingMessageSink sink;
  if (!CheckStructureLimits(description, sink)) ThrowRefused(RefusedAt::kStructure, sink);
  std::optional<PreparedStructure> prepared = PrepareStructure(description, sink);
  if (!prepared) ThrowRefused(RefusedAt::kStructure, sink);
  CharacterisationOptions options;
  options.fullTwoPort = true;
  std::shared_ptr<const Characterisation> characterisation = Characterise(*prepared, sink, options);
  if (!characterisation) ThrowRefused(RefusedAt::kGeometry, sink);
  return std::make_shared<const PreparedAnalysis>(PreparedAnalysis{std::move(*prepared), std::move(characterisation)});
}

std::vector<double> SweepFrequencies(const PreparedStructure& prepared) {
  const StructureDescription& s = prepared.structure();
  std::vector<double> frequencies;
  for (long long n = 0; n <= s.intervalCount; ++n) frequencies.push_back(SweepFrequency(s, n));
  return frequencies;
}

std::vector<PointResult> AnalysePoints(const PreparedAnalysis& analysis, std::span<const double> frequencies,
                                       int /*jobs*/) {
  std::vector<PointResult> results(frequencies.size());
  if (frequencies.empty()) return results;
  FrequencyWorkspace workspace(analysis.prepared);
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    results[i] = AnalysePoint(analysis.prepared, *analysis.characterisation, frequencies[i], workspace);
  }
  return results;
}

}  // namespace korvane::python
