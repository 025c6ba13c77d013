/*
 * Sets up a structure once and hands it out as a shared constant, so that later analyses can reuse
 * it. Messages and warnings gather in one local sink: a failed set-up becomes an AnalysisRefused,
 * a successful one passes its warnings on.
 */
#include "python/session/prepared_analysis.h"

#include <optional>
#include <utility>

#include "python/session/analysis_refused.h"
#include "solver/static_matrix.h"

namespace korvane::python {

// Exact comparison, doubles included: a roughness differing in its last bit counts as another
// preparation.
bool SameRunOptions(const RunOptions& a, const RunOptions& b) {
  return a.extended == b.extended && a.counts == b.counts && a.roughnessUm == b.roughnessUm &&
         a.cornerRadiusMm == b.cornerRadiusMm && a.cornerSteps == b.cornerSteps;
}

std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description,
                                                        const RunOptions& options, const RunControl& control) {
  CollectingMessageSink sink;
  CharacterisationOptions characterisation;
  characterisation.fullTwoPort = true;
  std::optional<AnalysisSetup> setup = SetUpAnalysis(description, options, sink, characterisation, control);
  if (!setup) {
    // The step is recognised by the text of the first message alone; an empty sink is tested
    // before front() and counts as kStructure.
    const bool geometry = !sink.messages.empty() && sink.messages.front().text == kGeometryErrorText;
    ThrowRefused(geometry ? RefusedAt::kGeometry : RefusedAt::kStructure, sink);
  }
  auto prepared = std::make_shared<PreparedAnalysis>(PreparedAnalysis{std::move(*setup), options, {}});
  prepared->warnings = std::move(sink.warnings);
  return prepared;
}

}  // namespace korvane::python
