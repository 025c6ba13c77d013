// The insertion-loss goal on a lossy structure: it judges -20 log10 |S21| of the analysis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_point.h"
#include "goals/goal_analysis.h"
#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "goals/goals_reader.h"
#include "model/structure.h"

namespace {

TEST(InsertionLossGoal, JudgesMinusTwentyLogOfTheTransmissionOfALossyStructure) {
  korvane::StructureDescription structure;
  korvane::CollectingMessageSink sink;
  // Found without its namespace through the korvane types of its arguments.
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", structure, sink));
  // Set after the file is read and before planning and setup, so that both work on the lossy
  // structure.
  structure.conductivity = 5.8;  // copper, in the file's unit of 1e7 S/m
  const korvane::GoalsReading reading = korvane::ParseGoalsText(
      "[[goal]]\nquantity = \"insertion_loss_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = 0.5\n"
      "[[goal]]\nquantity = \"s21_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_least = -0.5\n",
      "g.toml");
  ASSERT_TRUE(reading.goals) << reading.problems[0].Describe();
  const korvane::Goals& goals = *reading.goals;
  EXPECT_EQ(goals.goals[0].quantity, korvane::GoalQuantity::kInsertionLossDb);

  const korvane::GoalPlan plan = korvane::PlanGoalPoints(goals, structure);
  std::optional<korvane::AnalysisSetup> setup = korvane::SetUpAnalysis(structure, {}, sink);
  ASSERT_TRUE(setup);
  korvane::FrequencyWorkspace workspace(setup->prepared);
  const korvane::GoalsEvaluation evaluation = korvane::EvaluateGoals(
      goals, plan, korvane::AnalyseGoalResponse(setup->prepared, *setup->characterisation, plan, korvane::RunControl(1), workspace));

  double largest = -INFINITY, smallest = INFINITY;
  // goalPoints holds, for each goal, indices into the plan's frequencies. The test analyses those
  // points again itself to get a reference for the evaluation.
  for (const std::size_t p : plan.goalPoints[0]) {
    const korvane::PointResult point =
        korvane::AnalysePoint(setup->prepared, *setup->characterisation, plan.frequencies[p], workspace);
    // For |S21| = 0.95 this is about 0.446 dB.
    const double loss = -20.0 * std::log10(std::hypot(point.transmission.re, point.transmission.im));
    largest = std::max(largest, loss);
    smallest = std::min(smallest, loss);
  }
  EXPECT_GT(smallest, 0.0);  // lossy walls lose power at every point of the band
  // Under an at_most bound the worst point is the one with the largest loss.
  EXPECT_NEAR(evaluation.goals[0].worst, largest, 1e-9);
  // A loss of 0.446 dB against the limit of 0.5 leaves a margin of 0.054 dB; a positive margin
  // means the goal is met.
  EXPECT_NEAR(evaluation.goals[0].margin, 0.5 - largest, 1e-9);
  // The same bound on -|S21| given as |S21| >= -0.5 dB.
  EXPECT_NEAR(evaluation.goals[1].worst, -largest, 1e-9);
  // For s21_db the same point gives -0.446 - (-0.5) = 0.054. Both margins come from one
  // evaluation, so the tolerance is tighter than against the separately analysed points.
  EXPECT_NEAR(evaluation.goals[1].margin, evaluation.goals[0].margin, 1e-12);
}

}  // namespace
