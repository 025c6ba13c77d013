#include "design/design_run.h"

#include "design/filter_analysis.h"

namespace korvane::design {

bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, int jobs,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error) {
  result = DesignRunResult{};
  const FilterAnalyser analyser(counts, jobs);
  // The synthesis on sharp corners; with a cutter's radius, the refinement on the corners as milled.
  DesignCounts sharp = counts;
  sharp.cornerRadiusMm = 0.0;
  const FilterAnalyser synthesis(sharp, jobs);
  const ResponseFunction milled = analyser.AsResponseFunction();
  if (!DesignFilter(requirements, synthesis.AirPermittivity(), synthesis.AsResponseFunction(), settings, interrupted,
                    result.outcome, error, counts.cornerRadiusMm > 0.0 ? &milled : nullptr)) {
    return false;
  }
  const double centre = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);
  return analyser.CountsFor(result.outcome.geometry, centre, result.counts, error);
}

}  // namespace korvane::design
