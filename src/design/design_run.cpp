#include "design/design_run.h"

#include "design/filter_analysis.h"

namespace korvane::design {

bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, const RunControl& control,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error, std::optional<double> fastSweepTolerance) {
  result = DesignRunResult{};
  const FilterAnalyser analyser(counts, control, fastSweepTolerance);
  if (!DesignFilter(requirements, analyser.AirPermittivity(), analyser.AsResponseFunction(), settings, interrupted,
                    result.outcome, error)) {
    return false;
  }
  const double centre = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);
  return analyser.CountsFor(result.outcome.geometry, centre, result.counts, error);
}

}  // namespace korvane::design
