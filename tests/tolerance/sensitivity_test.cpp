// The one-at-a-time sensitivities on the five-pole design as designed: the dimensions that cost the
// most return loss alone lead the report's ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "goals/goal_plan.h"
#include "goals/goals_reader.h"
#include "tolerance/sample_analysis.h"
#include "tolerance/sensitivity.h"
#include "tolerance/tolerance_report.h"
#include "tolerance/tolerance_run.h"

namespace {

using korvane::Dimension;
using korvane::DimensionName;

// The expected top three come from a hand-made loop that perturbs one dimension at a time. They
// are compared with the names read back from the printed report, so both the sensitivity run and
// the text layout are under test.
TEST(Sensitivity, TheThreeDimensionsThatCostTheMostReturnLossAloneLeadTheReport) {
  korvane::StructureDescription nominal;
  korvane::CollectingMessageSink sink;
  ASSERT_TRUE(korvane::ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/design5.iv", nominal, sink));
  const korvane::GoalsReading reading = korvane::ParseGoalsText(
      "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.75\nto_ghz = 10.25\nat_most = -19\npoints = 51\n", "g.toml");
  ASSERT_TRUE(reading.goals);
  const korvane::Goals& goals = *reading.goals;
  korvane::ErrorSettings settings;
  settings.seed = 1;
  settings.sigmaWidthMm = 0.02;
  settings.sigmaLengthMm = 0.02;
  std::vector<std::string> notes;
  const korvane::PerturbationPlan plan = korvane::PlanPerturbations(nominal, settings, nullptr, notes);
  // The loops and indices below rest on this count: lost[3] needs at least four dimensions.
  ASSERT_EQ(plan.dimensions.size(), 22u);
  const korvane::GoalPlan points = korvane::PlanGoalPoints(goals, nominal);
  const korvane::SampleAnalyser analyse = korvane::MakeSampleAnalyser(goals, points, false);
  const korvane::SampleAnalysis atNominal = analyse(nominal);
  ASSERT_TRUE(atNominal.analysed);

  // By hand: the return loss each dimension loses alone at -3 or +3 sigma, whichever is worse.
  std::vector<std::pair<double, std::string>> lost;
  for (std::size_t j = 0; j < plan.dimensions.size(); ++j) {
    // Starting at minus infinity lets a dimension that improves the match in both directions keep
    // its negative figure. With a nominal worst of -20 dB and shifted values of -20.3 and -19.2,
    // the loss kept is 0.8 dB.
    double worst = -INFINITY;
    for (const double sign : {-1.0, 1.0}) {
      std::vector<double> errors(plan.dimensions.size(), 0.0);
      // Both sigmas are set to 0.02 above, so widths and lengths alike move by 0.06 mm; changing
      // either setting means changing this factor too.
      errors[j] = sign * 3.0 * 0.02;
      const korvane::SampleAnalysis alone = analyse(korvane::ApplyErrors(nominal, plan, errors));
      ASSERT_TRUE(alone.analysed);
      worst = std::max(worst, alone.worst[0] - atNominal.worst[0]);  // |S11| rises: return loss lost
    }
    lost.push_back({worst, DimensionName(plan.dimensions[j])});
  }
  std::stable_sort(lost.begin(), lost.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // The gap keeps membership of the top three from hanging on a tiny numerical difference.
  ASSERT_GT(lost[2].first - lost[3].first, 0.05) << "the third and fourth must be told apart";
  const std::set<std::string> expected = {lost[0].second, lost[1].second, lost[2].second};

  korvane::SampleRunOptions options;
  options.control = korvane::RunControl(4);
  const korvane::SampleRunResult samples = korvane::RunSamples(nominal, plan, {1, 12}, 1, analyse, options);
  const korvane::Sensitivities sensitivities =
      korvane::RunOneAtATime(nominal, plan, goals, atNominal.worst, analyse, options);
  // The list was sorted by loss, so the hand figure for the plan's first dimension has to be found
  // again by name. The search always succeeds because every planned dimension was pushed.
  EXPECT_NEAR(sensitivities.dimensions[0].MarginLost(),
              std::find_if(lost.begin(), lost.end(), [&](const auto& l) {
                return l.second == DimensionName(plan.dimensions[0]);
              })->first,
              1e-12);
  korvane::ToleranceReportInput input;
  input.goals = &goals;
  input.plan = &plan;
  input.samples = 12;
  input.nominalWorst = atNominal.worst;
  input.outcomes = &samples.outcomes;
  input.sensitivities = &sensitivities;
  const std::string report = korvane::ToleranceReportText(input);

  // The report's first three ranks.
  std::istringstream lines(report.substr(report.find("  rank  dimension")));
  std::string line;
  // Consumes the heading, leaving the stream at the row for rank 1.
  std::getline(lines, line);
  std::set<std::string> top;
  for (int rank = 1; rank <= 3 && std::getline(lines, line); ++rank) {
    ASSERT_EQ(line.substr(0, 6), std::string(5, ' ') + std::to_string(rank)) << report;
    // The name sits in a padded 12-character column starting at offset 8, under the heading's
    // "dimension"; the padding is trimmed so that it equals the plain DimensionName.
    std::string name = line.substr(8, 12);
    name.erase(name.find_last_not_of(' ') + 1);
    top.insert(name);
  }
  // Sets are compared, so a swap of order within the top three still passes.
  EXPECT_EQ(top, expected) << report;
}

}  // namespace
