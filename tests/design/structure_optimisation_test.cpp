// What an optimisation against goals varies: [vary]'s sections, mirror pairs tied by keep_symmetric.
#include "design/structure_optimisation.h"

#include <gtest/gtest.h>

#include "goals/goals_reader.h"
#include "base/message_sink.h"
#include "support/test_support.h"

namespace {

using namespace korvane;
using namespace korvane::design;

// A failed read is recorded but does not end the test, since a function that returns a value
// cannot use ASSERT_TRUE.
StructureDescription Example() {
  StructureDescription structure;
  CollectingMessageSink sink;
  EXPECT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", structure, sink));
  return structure;
}

// The text is appended to one fixed goal, S11 at most -23 dB from 9.8 to 10.2 GHz, so an empty
// string gives goals without a [vary] table.
Goals GoalsWith(const std::string& vary) {
  const GoalsReading reading = ParseGoalsText(
      "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -23.0\n" + vary, "goals.toml");
  EXPECT_TRUE(reading.goals) << (reading.problems.empty() ? "" : reading.problems[0].Describe());
  return reading.goals.value_or(Goals{});
}

TEST(StructureOptimisation, MirrorSectionsShareAVariableOnlyWhenKeptSymmetric) {
  const StructureDescription nominal = Example();
  struct Case {
    std::string vary;
    int variables;
    std::size_t notes;
  };
  // Section s mirrors section 8 - s. Tied, the widths form the pairs 1-7 and 3-5, and the lengths
  // the pair 2-6 with 4 on its own: 2 + 2 = 4 variables. Untied, each listed section counts: 4 + 3
  // = 7.
  const std::vector<Case> cases = {
      {"[vary]\nwidths = [1, 3, 5, 7]\nlengths = [2, 4, 6]\nkeep_symmetric = true\n", 4, 0},
      {"[vary]\nwidths = [1, 3, 5, 7]\nlengths = [2, 4, 6]\n", 7, 0},
      {"[vary]\nwidths = [0, 3, 5]\nkeep_symmetric = true\n", 1, 1},  // section 0 stays, with a note
      {"[vary]\noffsets = [3, 5]\nkeep_symmetric = true\n", 1, 0},
  };
  for (const Case& c : cases) {
    StructureOptimisationPlan plan;
    std::vector<std::string> notes;
    std::string problem;
    ASSERT_TRUE(PlanStructureOptimisation(nominal, GoalsWith(c.vary), plan, notes, problem)) << c.vary << problem;
    EXPECT_EQ(plan.variableCount, c.variables) << c.vary;
    EXPECT_EQ(notes.size(), c.notes) << c.vary;
    // No case sets range_mm, so the default must come through.
    EXPECT_EQ(plan.rangeMm, kDefaultRangeMm);
  }
}

TEST(StructureOptimisation, VariablesMoveTheDimensionsAndTheirMirrors) {
  const StructureDescription nominal = Example();
  StructureOptimisationPlan plan;
  std::vector<std::string> notes;
  std::string problem;
  ASSERT_TRUE(PlanStructureOptimisation(
      nominal, GoalsWith("[vary]\nwidths = [3, 5]\nlengths = [4]\nrange_mm = 0.8\nkeep_symmetric = true\n"), plan,
      notes, problem));
  ASSERT_EQ(plan.variableCount, 2);
  EXPECT_EQ(plan.rangeMm, 0.8);
  // Values are in mm and the structure holds metres, so 0.25 adds 0.25e-3. The width pair 3-5 is
  // the first variable and length 4 the second.
  const StructureDescription moved = StructureWithVariables(plan, {0.25, -0.5});
  EXPECT_NEAR(moved.sectionWidth[3], nominal.sectionWidth[3] + 0.25e-3, 1e-15);
  // Compared exactly: the tied sections must hold the same value, not merely close ones.
  EXPECT_EQ(moved.sectionWidth[5], moved.sectionWidth[3]);
  EXPECT_NEAR(moved.sectionLength[4], nominal.sectionLength[4] - 0.5e-3, 1e-15);
  // Sections that [vary] does not list must come through unchanged, to the last bit.
  EXPECT_EQ(moved.sectionWidth[1], nominal.sectionWidth[1]);
  EXPECT_EQ(moved.sectionLength[2], nominal.sectionLength[2]);

  // A structure the analysis refuses (an iris wider than it can be) is reported, not analysed.
  GoalsEvaluation evaluation;
  std::string error;
  // The example as read already meets the -23 dB goal, so success and evaluation.met are checked
  // apart from the refusal below.
  EXPECT_TRUE(EvaluateStructureGoals(plan, nominal, evaluation, error)) << error;
  EXPECT_TRUE(evaluation.met);
  StructureDescription broken = nominal;
  broken.sectionWidth[3] = -1.0;
  EXPECT_FALSE(EvaluateStructureGoals(plan, broken, evaluation, error));
  EXPECT_FALSE(error.empty());
}

TEST(StructureOptimisation, NothingToVaryIsAProblem) {
  const StructureDescription nominal = Example();
  StructureOptimisationPlan plan;
  std::vector<std::string> notes;
  std::string problem;
  EXPECT_FALSE(PlanStructureOptimisation(nominal, GoalsWith(""), plan, notes, problem));
  EXPECT_NE(problem.find("no [vary] table"), std::string::npos) << problem;
  // Sections 0 and 8 are the two ends. Leaving one out only earns a note while others remain, as
  // in the cases above; here nothing remains, so planning fails.
  EXPECT_FALSE(PlanStructureOptimisation(nominal, GoalsWith("[vary]\nwidths = [0, 8]\n"), plan, notes, problem));
  EXPECT_NE(problem.find("none of sections 1 to N-1"), std::string::npos) << problem;
}

}  // namespace
