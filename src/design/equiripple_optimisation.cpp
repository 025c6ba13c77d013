/*
 * Searches the iris widths and cavity lengths for the smallest equiripple cost, starting from a
 * synthesised filter. Each trial vector is expanded to a symmetric geometry, analysed on the
 * samples, converted to dB and reduced to the one number the local search minimises. The samples
 * are chosen once, so the costs of different trials are comparable. The start is costed first and
 * stays the result unless the search beats it.
 */
#include "design/equiripple_optimisation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace korvane::design {

namespace {

// How far the dimensions may move from the synthesis (fractions of each), and the first step (mm).
constexpr double kWidthRange = 0.3;
constexpr double kLengthRange = 0.15;
constexpr double kFirstStepMm = 0.005;

// The floor of 1e-15 turns a zero reflection into -300 dB instead of minus infinity, which would
// spoil the cost.
double Decibels(std::complex<double> value) { return 20.0 * std::log10(std::max(std::abs(value), 1e-15)); }

}  // namespace

bool EvaluateEquiripple(const FilterRequirements& requirements, const EquirippleSamples& samples,
                        const FilterGeometry& geometry, const ResponseFunction& analyse, double& cost,
                        int& frequencyPoints) {
  std::vector<PointResponse> response;
  std::string error;
  // Counted before the analysis runs, so refused geometries add to the total too.
  frequencyPoints += static_cast<int>(samples.frequencyHz.size());
  if (!analyse(geometry, samples.frequencyHz, response, error)) return false;
  std::vector<double> s11Db(response.size());
  for (std::size_t i = 0; i < response.size(); ++i) s11Db[i] = Decibels(response[i].s11);
  cost = EquirippleCost(samples, s11Db, requirements.returnLossDb, requirements.order);
  return std::isfinite(cost);
}

EquirippleResult OptimiseEquiripple(const FilterRequirements& requirements, const FilterGeometry& start,
                                    const ResponseFunction& analyse, const EquirippleSettings& settings,
                                    const std::function<bool()>& interrupted) {
  const int n = requirements.order;
  const EquirippleSamples samples = ChooseEquirippleSamples(requirements.lowerEdgeHz, requirements.upperEdgeHz, n);
  EquirippleResult result;
  result.geometry = start;

  auto cost = [&](const std::vector<double>& variables) {
    double value = 0.0;
    if (!EvaluateEquiripple(requirements, samples, WithSymmetricVariables(start, variables), analyse, value,
                            result.frequencyPoints)) {
      return std::numeric_limits<double>::infinity();
    }
    return value;
  };

  const std::vector<double> x0 = SymmetricVariables(start);
  // By symmetry only n / 2 + 1 iris widths are free: 3 of 5 for n = 4, and 3 of 6 for n = 5. They
  // come first in the variables, the cavity lengths after them.
  const int irises = n / 2 + 1;
  std::vector<double> lower(x0.size()), upper(x0.size()), step(x0.size(), kFirstStepMm);
  for (std::size_t i = 0; i < x0.size(); ++i) {
    const bool width = static_cast<int>(i) < irises;
    const double range = (width ? kWidthRange : kLengthRange) * x0[i];
    // A 10 mm iris in a 22.86 mm guide may move between 7 and 13 mm; the guide's own limits, about
    // 0.46 and 22.63 mm, take over only for very narrow or very wide irises.
    lower[i] = std::max(x0[i] - range, width ? 0.02 * start.guideWidthMm : 0.01);
    upper[i] = width ? std::min(x0[i] + range, 0.99 * start.guideWidthMm) : x0[i] + range;
  }

  // The cost has order + 1 terms that vanish at the equiripple response (two edges, order - 1 maxima).
  LocalSearchSettings search;
  search.algorithm = settings.algorithm;
  search.maxEvaluations = settings.maxEvaluations;
  // For n = 4 and 0.03 dB this is 5 * 0.0009 = 0.0045 dB^2.
  search.stopCost = (n + 1) * settings.stopDeviationDb * settings.stopDeviationDb;
  search.relativeStepTolerance = 1e-9;

  result.startCost = cost(x0);
  const LocalSearchResult found = MinimiseLocally(cost, x0, lower, upper, step, search, interrupted);
  // The extra one is the evaluation of the start above.
  result.evaluations = found.evaluations + 1;
  result.outcome = found.outcome;
  if (found.bestCost < result.startCost) {
    result.geometry = WithSymmetricVariables(start, found.best);
    result.cost = found.bestCost;
  } else {
    result.cost = result.startCost;
  }
  return result;
}

}  // namespace korvane::design
