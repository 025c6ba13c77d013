#pragma once

#include <optional>
#include <span>
#include <vector>

#include "goals/goals.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_outcomes.h"
#include "tolerance/tolerance_run.h"

namespace korvane {

// The errors of the one-at-a-time analyses, in sigmas (normal errors); uniform errors are taken at the
// ends of their range, the largest error either kind draws.
inline constexpr double kSensitivitySigmas = 3.0;

// What one dimension's error does alone, and how its errors go with the margin over the samples. A
// margin change is the worst goal margin (the smallest of the goals' margins, dB or ns) of the
// structure with that error alone less the nominal structure's: negative when the margin shrinks.
struct DimensionSensitivity {
  std::size_t dimension = 0;  // in the plan
  bool analysed = false;      // both one-at-a-time structures were analysed
  double minusChange = 0.0;   // with the error -step
  double plusChange = 0.0;    // with the error +step
  // Over the analysed samples: the correlation of the worst goal margin with the signed error, and with
  // its size |error| (negative when an error of either sign costs margin, as about an equiripple optimum).
  std::optional<double> correlation;
  std::optional<double> sizeCorrelation;

  // The margin the error costs alone: the larger drop of the two, 0 when neither drops it.
  double MarginLost() const;
};

// The sensitivities of a run's dimensions, in the plan's order.
struct Sensitivities {
  double stepSigmas = kSensitivitySigmas;  // the one-at-a-time error, in units of each dimension's scale
  std::vector<DimensionSensitivity> dimensions;
  bool interrupted = false;  // stopped before every one-at-a-time analysis was done
};

// The worst goal margin of a structure whose goals' worst values are worst.
double WorstGoalMargin(const Goals& goals, std::span<const double> worst);

// The step of the one-at-a-time errors in units of each dimension's scale: kSensitivitySigmas for normal
// errors, 1 (the end of the range) for uniform ones.
double OneAtATimeStep(const PerturbationPlan& plan);

// The errors of one-at-a-time analysis i (1 .. 2 D for D dimensions): dimension (i - 1) / 2 at -step (odd
// i) or +step (even i) times its scale, every other error 0.
std::vector<double> OneAtATimeErrors(const PerturbationPlan& plan, long long analysis);

// Analyses the 2 D one-at-a-time structures on the sample loop (RunErrorSets, with options) and gives each
// dimension's margin changes against nominalWorst (the nominal structure's worst values); the correlations
// are left empty (AddSampleCorrelations). The result depends only on the structure, the plan and the goals.
Sensitivities RunOneAtATime(const StructureDescription& nominal, const PerturbationPlan& plan, const Goals& goals,
                            std::span<const double> nominalWorst, const SampleAnalyser& analyse,
                            const SampleRunOptions& options);

// Sets each dimension's correlations from the analysed samples of outcomes, their errors drawn again
// (two passes, as CorrelationPasses).
void AddSampleCorrelations(const Goals& goals, const PerturbationPlan& plan, const SampleOutcomes& outcomes,
                           Sensitivities& sensitivities);

// The dimensions ranked by the margin they cost alone, largest first; those not analysed last, in the
// plan's order.
std::vector<DimensionSensitivity> RankedSensitivities(const Sensitivities& sensitivities);

}  // namespace korvane
