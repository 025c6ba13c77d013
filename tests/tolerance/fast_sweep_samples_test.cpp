// A tolerance run of the three-cavity example with its bundled goals, on the exact and on the fast
// sweep: the same samples give the same worst values within the fast sweep's accuracy, and the same
// yield within its confidence interval.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "goals/goal_plan.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_analysis.h"
#include "tolerance/statistics.h"
#include "tolerance/tolerance_run.h"

namespace {

using namespace korvane;

struct SweepRun {
  long long met = 0;
  std::vector<std::vector<double>> worst;  // per sample, per goal
};

TEST(FastSweepSamples, TheSameWorstValuesAndYieldAsTheExactSweep) {
  CollectingMessageSink sink;
  StructureDescription nominal;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", nominal, sink));
  const GoalsReading reading = ReadGoalsFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml");
  ASSERT_TRUE(reading.goals.has_value());
  const Goals& goals = *reading.goals;
  ErrorSettings settings;
  settings.seed = 5;
  settings.sigmaWidthMm = 0.02;
  settings.sigmaLengthMm = 0.02;
  std::vector<std::string> notes;
  const PerturbationPlan plan = PlanPerturbations(nominal, settings, nullptr, notes);
  const GoalPlan points = PlanGoalPoints(goals, nominal);
  constexpr long long kSamples = 150;

  auto run = [&](bool fast) {
    RunOptions options;
    options.fastSweep = fast;
    const SampleAnalyser analyse = MakeSampleAnalyser(goals, points, false, options);
    const SampleRunResult result = RunSamples(nominal, plan, {1, kSamples}, goals.goals.size(), analyse, {});
    SweepRun outcome;
    for (long long sample = 1; sample <= kSamples; ++sample) {
      EXPECT_TRUE(result.outcomes.Analysed(sample)) << sample;
      const auto worst = result.outcomes.Worst(sample);
      outcome.worst.emplace_back(worst.begin(), worst.end());
      if (result.outcomes.Meets(goals, sample)) ++outcome.met;
    }
    return outcome;
  };
  const SweepRun exact = run(false);
  const SweepRun fast = run(true);
  ASSERT_EQ(fast.worst.size(), exact.worst.size());
  for (std::size_t s = 0; s < exact.worst.size(); ++s) {
    for (std::size_t g = 0; g < exact.worst[s].size(); ++g) {
      // 1e-4 relative to |S| is about 0.001 dB; the worst of a goal may fall between points alike.
      EXPECT_NEAR(fast.worst[s][g], exact.worst[s][g], 0.01) << "sample " << s + 1 << " goal " << g + 1;
    }
  }
  const ProportionInterval interval = WilsonInterval(exact.met, kSamples);
  const double fastYield = static_cast<double>(fast.met) / kSamples;
  EXPECT_GE(fastYield, interval.low);
  EXPECT_LE(fastYield, interval.high);
  EXPECT_GT(exact.met, 0);
  EXPECT_LT(exact.met, kSamples);  // a yield between 0 and 1, so that the comparison says something
}

}  // namespace
