#pragma once

#include <optional>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_outcomes.h"
#include "tolerance/sensitivity.h"

namespace korvane {

// What the report of a tolerance run is made from. It holds nothing that depends on the machine, the
// number of workers, the shards or the output files, so that every way of running the same samples
// prints the same report.
struct ToleranceReportInput {
  std::string structureName;  // the structure file's name, without its folder
  std::string goalsName;      // the goals file's name, without its folder
  const Goals* goals = nullptr;
  const PerturbationPlan* plan = nullptr;
  long long samples = 0;                               // samples of the run
  std::string analysisText;                            // the counts and points of each analysis, one line
  std::optional<std::vector<double>> nominalWorst;     // the nominal structure's worst values; nothing: not analysed
  const SampleOutcomes* outcomes = nullptr;            // the samples done are those of the report
  bool interrupted = false;
  // The one-at-a-time analyses (RunOneAtATime); nothing: the sensitivity by correlation alone.
  const Sensitivities* sensitivities = nullptr;
};

// The report: the run's settings, the yield with its 95 % Wilson interval (the line
// "yield: 87.5 % (95 % confidence 80.4 % to 92.3 %)"), each goal's bound, nominal worst value and the
// distribution of its worst value over the analysed samples (minimum, 5 %, median, 95 %, maximum, by
// SortedQuantile), and the sensitivity of each dimension: with sensitivities, the change of the worst
// goal margin (the smallest of a structure's goal margins) with its error alone at -step and +step and
// the correlations of that margin with its signed error and with |error| over the samples, ranked by
// the margin it costs alone; without, the correlation with the signed error, largest magnitude first. A sample that could
// not be analysed counts as failing and has no part in the distributions and correlations. An
// interrupted run says so at the top, and its figures are over the samples done. The errors are drawn
// again from the plan, twice a sample; beside the outcomes, one goal's values are held at a time.
std::string ToleranceReportText(const ToleranceReportInput& input);

}  // namespace korvane
