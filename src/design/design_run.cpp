/*
 * Runs a whole design: DesignFilter yields the dimensions, then the counts for the file are
 * settled on them and, for lossy walls, the insertion loss is predicted. Separate analysers share
 * the counts but differ in corner radius and walls. They stay alive until the function ends,
 * because the response functions passed on refer back to them. A failing step returns false and
 * leaves in result what earlier steps filled in.
 */
#include "design/design_run.h"

#include "design/filter_analysis.h"

namespace korvane::design {

bool RunDesign(const FilterRequirements& requirements, const DesignCounts& counts, const RunControl& control,
               const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignRunResult& result,
               std::string& error, const DesignWalls& walls, std::optional<double> fastSweepTolerance) {
  result = DesignRunResult{};
  const FilterAnalyser analyser(counts, control, DesignWalls{}, fastSweepTolerance);
  // The synthesis on sharp corners; with a cutter's radius, the refinement on the corners as milled.
  DesignCounts sharp = counts;
  sharp.cornerRadiusMm = 0.0;
  const FilterAnalyser synthesis(sharp, control, DesignWalls{}, fastSweepTolerance);
  const ResponseFunction milled = analyser.AsResponseFunction();
  // With a zero corner radius the null pointer makes DesignFilter refine on the synthesis's own
  // response function.
  if (!DesignFilter(requirements, synthesis.AirPermittivity(), synthesis.AsResponseFunction(), settings, interrupted,
                    result.outcome, error, counts.cornerRadiusMm > 0.0 ? &milled : nullptr)) {
    return false;
  }
  const double centre = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);
  if (!analyser.CountsFor(result.outcome.geometry, centre, result.counts, error)) return false;
  if (!walls.Lossy()) return true;
  const FilterAnalyser lossy(counts, control, walls);
  InsertionLossPrediction loss;
  if (!PredictInsertionLoss(requirements, result.outcome.geometry, lossy.AsResponseFunction(), loss,
                            result.outcome.frequencyPoints, error)) {
    return false;
  }
  result.loss = loss;
  return true;
}

}  // namespace korvane::design
