/*
 * Checks how goals are matched to a structure's frequency sweep and then judged. Goals are parsed
 * from text, checked against the three-cavity example, planned into segments of frequencies to
 * analyse, and evaluated on responses written out by hand. The plan's goalPoints hold indices into
 * its frequencies, which ties a goal to its values in the response arrays. The expected numbers
 * follow from the 10 MHz sweep step, where index i stands for 9 GHz + i * 10 MHz.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "goals/goals_check.h"
#include "goals/goals_reader.h"
#include "model/structure.h"

namespace {

using korvane::StructureDescription;
using korvane::SweepFrequency;

using korvane::GoalPlan;
using korvane::Goals;
using testing::HasSubstr;

// The three-cavity example: sections 0 .. 8, sweep 9 .. 11 GHz in 200 intervals of 10 MHz.
StructureDescription Filter3() {
  StructureDescription structure;
  korvane::CollectingMessageSink sink;
  EXPECT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", structure, sink));
  return structure;
}

// For texts that must parse. The message that reads problems[0] is only evaluated when the
// expectation fails, so an empty list is not indexed.
Goals Parse(const std::string& text) {
  const korvane::GoalsReading reading = korvane::ParseGoalsText(text, "g.toml");
  EXPECT_TRUE(reading.problems.empty()) << reading.problems[0].Describe();
  return reading.goals.value_or(Goals{});
}

std::string GoalText(const char* quantity, double from, double to, const char* extra = "") {
  return std::string("[[goal]]\nquantity = \"") + quantity + "\"\nfrom_ghz = " + std::to_string(from) +
         "\nto_ghz = " + std::to_string(to) + "\nat_most = 0\n" + extra;
}

TEST(GoalsAgainstStructure, AcceptGoalsWithinTheSweepAndSectionsThatExist) {
  // The inclusive limits: a goal over the whole sweep and the first and last sections are all
  // accepted. Sections 0 and 8 exist, even though an optimisation cannot vary them.
  const Goals goals = Parse(GoalText("s11_db", 9.0, 11.0) + "[vary]\nwidths = [0, 8]\n");
  EXPECT_TRUE(korvane::CheckGoalsAgainstStructure(goals, Filter3(), "g.toml").empty());
}

// One text that parses but does not fit the structure, with the line and a part of the message
// expected for its single problem.
struct StructureProblem {
  const char* name;
  std::string text;
  long long line;
  const char* message;
};

// Found by GoogleTest through argument-dependent lookup; it prints the case name instead of the
// bytes of the struct.
void PrintTo(const StructureProblem& problem, std::ostream* out) { *out << problem.name; }

class GoalsAgainstStructureProblems : public testing::TestWithParam<StructureProblem> {};

TEST_P(GoalsAgainstStructureProblems, NameTheKeyAndTheLine) {
  const std::vector<korvane::GoalsProblem> problems =
      korvane::CheckGoalsAgainstStructure(Parse(GetParam().text), Filter3(), "g.toml");
  // Exactly one problem: a mistake must not set off further messages, and problems[0] needs the
  // list to be non-empty.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].line, GetParam().line);
  EXPECT_THAT(problems[0].Describe(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalsAgainstStructureProblems,
    testing::Values(
        StructureProblem{"SectionBeyondTheLast", GoalText("s11_db", 9.8, 10.2) + "[vary]\nwidths = [2, 9]\n", 7,
                         "section 9 in 'widths' of [vary] does not exist (the structure has sections 0 to 8)"},
        StructureProblem{"FrequencyBelowTheSweep", GoalText("s21_db", 8.5, 9.5), 3,
                         "from_ghz = 8.5 of goal 1 lies outside the structure's sweep (9 to 11 GHz)"},
        StructureProblem{"FrequencyAboveTheSweep", GoalText("s21_db", 10.5, 11.5, "points = 3\n"), 4,
                         "to_ghz = 11.5 of goal 1 lies outside the structure's sweep"},
        StructureProblem{"NoSweepPointInTheRange", GoalText("s11_db", 10.001, 10.009), 1,
                         "goal 1 holds no point of the structure's sweep"},
        StructureProblem{"EmptyVary", GoalText("s11_db", 9.8, 10.2) + "[vary]\nwidths = []\nrange_mm = 1\n", 6,
                         "[vary] lists no section"}),
    [](const testing::TestParamInfo<StructureProblem>& info) { return std::string(info.param.name); });

TEST(GoalPlan, JudgesEachGoalAtTheSweepPointsInItsRange) {
  const StructureDescription structure = Filter3();
  // Two overlapping ranges make one segment; a separate range its own.
  const Goals goals =
      Parse(GoalText("s11_db", 9.8, 10.2) + GoalText("s21_db", 10.0, 10.3) + GoalText("s21_db", 9.0, 9.05));
  // Segments are ordered by frequency here, not by goal: the third goal, at 9.0 GHz, supplies the
  // first segment.
  const GoalPlan plan = korvane::PlanGoalPoints(goals, structure);
  ASSERT_EQ(plan.segmentStarts.size(), 2u);
  EXPECT_EQ(plan.PointCount(), 6u + 51u);  // 9.00 .. 9.05 and 9.80 .. 10.30
  EXPECT_EQ(plan.frequencies[0], SweepFrequency(structure, 0));
  // The first segment takes entries 0 to 5, so entry 6 opens the second one, at 9 GHz + 80 * 10
  // MHz = 9.80 GHz.
  EXPECT_EQ(plan.frequencies[6], SweepFrequency(structure, 80));
  // Both ends of a range count: 9.80 to 10.20 GHz in steps of 10 MHz is 41 points, sweep indices
  // 80 to 120.
  ASSERT_EQ(plan.goalPoints[0].size(), 41u);
  EXPECT_EQ(plan.frequencies[plan.goalPoints[0].front()], SweepFrequency(structure, 80));
  EXPECT_EQ(plan.frequencies[plan.goalPoints[0].back()], SweepFrequency(structure, 120));
  EXPECT_EQ(plan.goalPoints[1].size(), 31u);
  EXPECT_EQ(plan.goalPoints[2].size(), 6u);
  for (std::size_t i = 1; i < plan.PointCount(); ++i) {
    // Within a segment the frequencies must rise strictly, so the points shared by overlapping
    // goals are held once. The step across the segment border is left out of the check.
    if (i != plan.segmentStarts[1]) {
      EXPECT_LT(plan.frequencies[i - 1], plan.frequencies[i]);
    }
  }
}

// Group delay is a slope of the phase, so a point needs neighbours on both sides. The range 9.9 to
// 10.1 GHz covers sweep indices 90 to 110 and is widened to 89 and 111.
TEST(GoalPlan, WidensAGroupDelayRunByANeighbourWhereTheSweepGoesOn) {
  const StructureDescription structure = Filter3();
  const GoalPlan plan = korvane::PlanGoalPoints(
      Parse(GoalText("group_delay_ns", 9.9, 10.1) + GoalText("group_delay_ns", 10.9, 11.0)), structure);
  ASSERT_EQ(plan.segmentStarts.size(), 2u);
  EXPECT_EQ(plan.frequencies[0], SweepFrequency(structure, 89));
  EXPECT_EQ(plan.frequencies[plan.segmentStarts[1] - 1], SweepFrequency(structure, 111));
  EXPECT_EQ(plan.frequencies.back(), SweepFrequency(structure, 200));  // the sweep's end: no neighbour
  // The added neighbours are analysed but not judged: the goal keeps its own 21 points, starting
  // at index 90 and not 89.
  EXPECT_EQ(plan.goalPoints[0].size(), 21u);
  EXPECT_EQ(plan.frequencies[plan.goalPoints[0][0]], SweepFrequency(structure, 90));
}

TEST(GoalPlan, GivesAGoalWithPointsASegmentOfItsOwn) {
  const GoalPlan plan = korvane::PlanGoalPoints(
      Parse(GoalText("s11_db", 9.8, 10.2, "points = 5\n") + GoalText("s11_db", 10.0, 10.0, "points = 1\n")), Filter3());
  ASSERT_EQ(plan.PointCount(), 6u);
  EXPECT_EQ(plan.segmentStarts, (std::vector<std::size_t>{0, 5}));
  // The inner point is calculated and may be off by rounding, while the ends of the range must be
  // exact.
  EXPECT_DOUBLE_EQ(plan.frequencies[1], 9.9e9);
  EXPECT_EQ(plan.frequencies[4], 10.2e9);
  EXPECT_EQ(plan.frequencies[5], 10.0e9);
}

TEST(GoalEvaluation, WorstValueMarginAndCost) {
  const StructureDescription structure = Filter3();
  const Goals goals = Parse(
      "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 9.82\nat_most = -20\n"
      "[[goal]]\nquantity = \"s21_db\"\nfrom_ghz = 9.8\nto_ghz = 9.82\nat_least = -1\n"
      "[[goal]]\nquantity = \"group_delay_ns\"\nfrom_ghz = 9.8\nto_ghz = 9.82\nat_most = 5\n");
  const GoalPlan plan = korvane::PlanGoalPoints(goals, structure);
  ASSERT_EQ(plan.PointCount(), 5u);  // 9.79 .. 9.83: the delay goal's neighbours
  // The outer entries belong to the neighbours at 9.79 and 9.83 GHz. Were they judged, the 0 dB
  // values would break the S11 goal by 20 dB and change both the worst value and the cost.
  const std::vector<double> s11 = {0.0, -25.0, -18.0, -21.0, 0.0};
  const std::vector<double> s21 = {0.0, -0.5, -1.5, -3.0, 0.0};
  // Phase falling 0.2 rad per 10 MHz: a delay of 0.2 / (2 pi 0.01) = 3.18 ns.
  const std::vector<double> phase = {0.0, -0.2, -0.4, -0.6, -0.8};
  const korvane::GoalResponse response = korvane::MakeGoalResponse(plan, s11, s21, phase);
  const korvane::GoalsEvaluation evaluation = korvane::EvaluateGoals(goals, plan, response);
  ASSERT_EQ(evaluation.goals.size(), 3u);
  // The worst value is the largest for at_most and the smallest for at_least. The margin is
  // negative when the goal is missed: -20 - (-18) = -2 here, and -3 - (-1) = -2 for S21.
  EXPECT_EQ(evaluation.goals[0].worst, -18.0);
  EXPECT_EQ(evaluation.goals[0].margin, -2.0);
  EXPECT_EQ(evaluation.goals[1].worst, -3.0);
  EXPECT_EQ(evaluation.goals[1].margin, -2.0);
  EXPECT_NEAR(evaluation.goals[2].worst, 0.2 / (2 * 3.141592653589793 * 0.01), 1e-9);
  EXPECT_GT(evaluation.goals[2].margin, 0.0);
  // Violations: 2 dB (S11 at 9.81), 0.5 and 2 dB (S21 at 9.81, 9.82); points outside the goals do not count.
  EXPECT_DOUBLE_EQ(evaluation.cost, 4.0 + 0.25 + 4.0);
  EXPECT_FALSE(evaluation.met);

  // The same response judged point by point over what it holds.
  const korvane::GoalsEvaluation direct = korvane::EvaluateGoalsOnResponse(goals, response);
  EXPECT_EQ(direct.goals[0].worst, -18.0);
  EXPECT_DOUBLE_EQ(direct.cost, evaluation.cost);
}

TEST(GoalEvaluation, AValueThatIsNotANumberFailsTheGoal) {
  // The limit is 0 dB, so the two values of -30 meet the goal and only the NaN can fail it.
  const Goals goals = Parse(GoalText("s11_db", 9.8, 9.82));
  const GoalPlan plan = korvane::PlanGoalPoints(goals, Filter3());
  const std::vector<double> values = {-30.0, NAN, -30.0};
  const korvane::GoalResponse response = korvane::MakeGoalResponse(plan, values, values, values);
  const korvane::GoalsEvaluation evaluation = korvane::EvaluateGoals(goals, plan, response);
  // NaN compares false with everything, so a plain search for the maximum could pass over it; the
  // worst value must come out as NaN.
  EXPECT_TRUE(std::isnan(evaluation.goals[0].worst));
  EXPECT_FALSE(evaluation.met);
}

}  // namespace
