/*
 * Measures how strongly each dimension's error affects the worst goal margin, in two independent
 * ways. RunOneAtATime analyses two structures per dimension, with only that dimension moved down
 * or up, and compares their margins with the nominal one. AddSampleCorrelations then fills in
 * correlations from the samples of a tolerance run, so it needs the entries RunOneAtATime created.
 * RankedSensitivities orders the dimensions by the first measure alone.
 */
#include "tolerance/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "tolerance/statistics.h"

namespace korvane {

// Changes of -0.4 and +0.1 give 0.4; changes of +0.2 and +0.5 give 0, since neither direction
// loses margin.
double DimensionSensitivity::MarginLost() const { return std::max(0.0, -std::min(minusChange, plusChange)); }

double WorstGoalMargin(const Goals& goals, std::span<const double> worst) {
  // Starting from infinity lets the first margin replace it; with no goals the result stays
  // infinite.
  double margin = INFINITY;
  for (std::size_t g = 0; g < goals.goals.size() && g < worst.size(); ++g) {
    margin = std::min(margin, GoalMargin(goals.goals[g], worst[g]));
  }
  return margin;
}

double OneAtATimeStep(const PerturbationPlan& plan) { return plan.settings.uniform ? 1.0 : kSensitivitySigmas; }

std::vector<double> OneAtATimeErrors(const PerturbationPlan& plan, long long analysis) {
  std::vector<double> errors(plan.dimensions.size(), 0.0);
  // Analyses 5 and 6 both give dimension 2, the odd one with the minus sign. With normal errors
  // and a scale of 0.02 mm, they move it by -0.06 and +0.06 mm.
  const std::size_t dimension = static_cast<std::size_t>((analysis - 1) / 2);
  if (dimension < errors.size()) {
    const double sign = analysis % 2 == 1 ? -1.0 : 1.0;
    errors[dimension] = sign * OneAtATimeStep(plan) * plan.dimensions[dimension].scaleMm;
  }
  return errors;
}

Sensitivities RunOneAtATime(const StructureDescription& nominal, const PerturbationPlan& plan, const Goals& goals,
                            std::span<const double> nominalWorst, const SampleAnalyser& analyse,
                            const SampleRunOptions& options) {
  Sensitivities result;
  result.stepSigmas = OneAtATimeStep(plan);
  const long long count = 2 * static_cast<long long>(plan.dimensions.size());
  const SampleRunResult run = RunErrorSets(
      nominal, plan, {1, count}, goals.goals.size(),
      [&plan](long long analysis) { return OneAtATimeErrors(plan, analysis); }, analyse, options);
  result.interrupted = run.interrupted;
  const double nominalMargin = WorstGoalMargin(goals, nominalWorst);
  for (std::size_t j = 0; j < plan.dimensions.size(); ++j) {
    DimensionSensitivity entry;
    entry.dimension = j;
    // This numbering must stay the inverse of the one in OneAtATimeErrors: j = 2 gives analyses 5
    // and 6.
    const long long minus = 2 * static_cast<long long>(j) + 1, plus = minus + 1;
    // An analysis that was refused and one never reached both leave the entry unanalysed, with its
    // changes at 0.
    entry.analysed = count > 0 && run.outcomes.Analysed(minus) && run.outcomes.Analysed(plus);
    if (entry.analysed) {
      entry.minusChange = WorstGoalMargin(goals, run.outcomes.Worst(minus)) - nominalMargin;
      entry.plusChange = WorstGoalMargin(goals, run.outcomes.Worst(plus)) - nominalMargin;
    }
    result.dimensions.push_back(entry);
  }
  return result;
}

void AddSampleCorrelations(const Goals& goals, const PerturbationPlan& plan, const SampleOutcomes& outcomes,
                           Sensitivities& sensitivities) {
  const std::size_t n = plan.dimensions.size();
  std::vector<CorrelationPasses> signedPasses(n), sizePasses(n);
  const SampleRange range = outcomes.range();
  // The pass is the outer loop because First must see every sample before Second starts. Both
  // passes draw the same errors again, so no sample's errors need storing.
  for (const bool second : {false, true}) {
    for (long long k = range.first; k <= range.last; ++k) {
      if (!outcomes.Analysed(k)) continue;
      const double margin = WorstGoalMargin(goals, outcomes.Worst(k));
      const std::vector<double> errors = DrawErrors(plan, static_cast<std::uint64_t>(k));
      for (std::size_t j = 0; j < n; ++j) {
        if (second) {
          signedPasses[j].Second(errors[j], margin);
          sizePasses[j].Second(std::fabs(errors[j]), margin);
        } else {
          signedPasses[j].First(errors[j], margin);
          sizePasses[j].First(std::fabs(errors[j]), margin);
        }
      }
    }
  }
  for (DimensionSensitivity& entry : sensitivities.dimensions) {
    if (entry.dimension >= n) continue;
    entry.correlation = signedPasses[entry.dimension].Result();
    entry.sizeCorrelation = sizePasses[entry.dimension].Result();
  }
}

std::vector<DimensionSensitivity> RankedSensitivities(const Sensitivities& sensitivities) {
  std::vector<DimensionSensitivity> ranked = sensitivities.dimensions;
  std::stable_sort(ranked.begin(), ranked.end(), [](const DimensionSensitivity& a, const DimensionSensitivity& b) {
    // Two unanalysed entries compare as equal, so the stable sort keeps them in plan order.
    if (!a.analysed || !b.analysed) return a.analysed && !b.analysed;
    return a.MarginLost() > b.MarginLost();
  });
  return ranked;
}

}  // namespace korvane
