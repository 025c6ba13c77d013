/*
 * Feeds goals text to ParseGoalsText and examines the GoalsReading that comes back: the goals, if
 * there are any, and a list of problems with their lines. Good texts are compared field by field,
 * with some of the line numbers recorded beside the values. A table of bad texts pins the line and
 * the wording of the first problem through one parameterised test. The last two tests take other
 * ways in: a path that cannot be read, and a Goals value built in code and handed straight to
 * ValidateGoals.
 */
#include "goals/goals_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "goals/goals_check.h"
#include "support/test_support.h"

namespace {

using korvane::GoalBound;
using korvane::GoalQuantity;
using korvane::Goals;
using korvane::GoalsReading;
using korvane::ParseGoalsText;
using testing::HasSubstr;

// The goals file of the optimisation's description, line for line.
constexpr const char* kExample = R"([[goal]]            # return loss at least 20 dB over the pass band
quantity = "s11_db"
from_ghz = 9.8
to_ghz = 10.2
at_most = -20.0
[[goal]]            # rejection
quantity = "s21_db"
from_ghz = 9.0
to_ghz = 9.5
at_most = -40.0
[vary]              # section numbers as in the structure file (0 ... N); what varies, how far
widths = [2, 4, 6]
lengths = [3, 5]
offsets = []
range_mm = 1.0
keep_symmetric = true
)";

TEST(GoalsReader, ReadsTheExampleFile) {
  const GoalsReading reading = ParseGoalsText(kExample, "goals.toml");
  // The streamed part is evaluated only when the assertion fails, which is when the list has a
  // first problem to describe.
  ASSERT_TRUE(reading.problems.empty()) << reading.problems[0].Describe();
  ASSERT_TRUE(reading.goals);
  const Goals& goals = *reading.goals;
  ASSERT_EQ(goals.goals.size(), 2u);
  EXPECT_EQ(goals.goals[0].quantity, GoalQuantity::kS11Db);
  // Compared exactly: the reader must turn the text 9.8 into the same double as the compiler does.
  EXPECT_EQ(goals.goals[0].fromGHz, 9.8);
  EXPECT_EQ(goals.goals[0].toGHz, 10.2);
  EXPECT_EQ(goals.goals[0].bound, GoalBound::kAtMost);
  EXPECT_EQ(goals.goals[0].limit, -20.0);
  // The text gives no 'points', and the reader leaves that visible instead of filling in a number.
  EXPECT_FALSE(goals.goals[0].points);
  EXPECT_EQ(goals.goals[0].lines.table, 1);
  EXPECT_EQ(goals.goals[1].quantity, GoalQuantity::kS21Db);
  EXPECT_EQ(goals.goals[1].lines.bound, 10);
  ASSERT_TRUE(goals.vary);
  EXPECT_EQ(goals.vary->widths, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(goals.vary->lengths, (std::vector<int>{3, 5}));
  // An empty list is accepted as it stands and is no problem.
  EXPECT_TRUE(goals.vary->offsets.empty());
  EXPECT_EQ(goals.vary->rangeMm, 1.0);
  EXPECT_TRUE(goals.vary->keepSymmetric);
  EXPECT_EQ(goals.vary->lines.lengths, 13);
}

TEST(GoalsReader, ReadsNamedParametersWithTheirRangesAndSigmasInMillimetres) {
  const GoalsReading reading = ParseGoalsText(
      "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -20\n[vary]\nwidths = [2]\n"
      "w2 = { range = \"0.01 in\", sigma = \"10 um\" }\nl1 = { range = \"0.3 mm\" }\n",
      "g");
  ASSERT_TRUE(reading.goals) << reading.problems[0].Describe();
  const korvane::Vary& vary = *reading.goals->vary;
  EXPECT_EQ(vary.widths, (std::vector<int>{2}));
  ASSERT_EQ(vary.parameters.size(), 2u);  // in the order of their names
  EXPECT_EQ(vary.parameters[0].name, "l1");
  EXPECT_EQ(vary.parameters[0].rangeMm, 0.3);
  // A sigma that is not given stays unset, which differs from 0: zero is a sigma the reader
  // accepts.
  EXPECT_FALSE(vary.parameters[0].sigmaMm);
  EXPECT_EQ(vary.parameters[1].name, "w2");
  EXPECT_EQ(vary.parameters[1].line, 8);
  // 0.01 in times 25.4 is 0.254 mm, and 10 um is 0.01 mm. The unit conversion may round, hence the
  // comparison to within a few units in the last place.
  EXPECT_DOUBLE_EQ(*vary.parameters[1].rangeMm, 0.254);
  EXPECT_DOUBLE_EQ(*vary.parameters[1].sigmaMm, 0.01);
}

TEST(GoalsReader, ReadsTheOtherFormsOfAGoal) {
  const GoalsReading reading = ParseGoalsText(
      "[[goal]]\nquantity = \"group_delay_ns\"\nfrom_ghz = 10\nto_ghz = 10.1\nat_least = 2\npoints = 11\n", "g");
  ASSERT_TRUE(reading.goals);
  const korvane::Goal& goal = reading.goals->goals[0];
  EXPECT_EQ(goal.quantity, GoalQuantity::kGroupDelayNs);
  EXPECT_EQ(goal.fromGHz, 10.0);  // an integer is a number too
  EXPECT_EQ(goal.bound, GoalBound::kAtLeast);
  EXPECT_EQ(goal.limit, 2.0);
  EXPECT_EQ(goal.points, 11);
  // [vary] is optional: without it the goals are still accepted and vary stays unset.
  EXPECT_FALSE(reading.goals->vary);
}

// A goals file with one mistake, the line it is on and what the message says.
struct BadGoals {
  // Also becomes the suffix of the test's name, so it must be unique and hold only letters, digits
  // and underscores.
  const char* name;
  std::string text;
  // 0 stands for a problem of the file as a whole, which has no line.
  long long line;
  // Has to be the start of the problem's text, since the test looks for it directly after the file
  // and line; the end may be left off.
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const BadGoals& bad, std::ostream* out) { *out << bad.name; }

const std::string kGoal = "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\n";

class GoalsReaderProblems : public testing::TestWithParam<BadGoals> {};

TEST_P(GoalsReaderProblems, NameTheKeyAndTheLine) {
  const BadGoals& bad = GetParam();
  const GoalsReading reading = ParseGoalsText(bad.text, "bad.toml");
  EXPECT_FALSE(reading.goals);
  // Must stop the test here, as the lines below index the first problem.
  ASSERT_FALSE(reading.problems.empty());
  EXPECT_EQ(reading.problems[0].line, bad.line) << reading.problems[0].Describe();
  EXPECT_THAT(reading.problems[0].text, HasSubstr(bad.message));
  const std::string place = bad.line > 0 ? "line " + std::to_string(bad.line) + ": " : "";
  EXPECT_THAT(reading.problems[0].Describe(), HasSubstr("bad.toml: " + place + bad.message));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoalsReaderProblems,
    testing::Values(
        BadGoals{"Syntax", kGoal + "at_most = \n", 5, "not valid TOML"},
        BadGoals{"UnknownGoalKey", kGoal + "at_most = -20\nquantty = 1\n", 6, "unknown key 'quantty' in goal 1"},
        BadGoals{"UnknownTopKey", "points = 3\n" + kGoal + "at_most = -20\n", 1, "unknown key 'points'"},
        BadGoals{"UnknownVaryKey", kGoal + "at_most = -20\n[vary]\nwidth = [1]\n", 7, "unknown key 'width' in [vary]"},
        BadGoals{"NumberAsString", kGoal + "at_most = \"-20\"\n", 5,
                 "'at_most' of goal 1 must be a number, not a string"},
        BadGoals{"UnknownQuantity", "[[goal]]\nquantity = \"S11\"\nfrom_ghz = 9\nto_ghz = 10\nat_most = 1\n", 2,
                 "quantity 'S11' of goal 1 is not one of s11_db, s21_db, group_delay_ns"},
        BadGoals{"MissingBound", kGoal, 1, "goal 1 has no bound: give 'at_most' or 'at_least'"},
        BadGoals{"MissingFrequency", "[[goal]]\nquantity = \"s11_db\"\nto_ghz = 10.2\nat_most = -20\n", 1,
                 "goal 1 has no 'from_ghz'"},
        BadGoals{"BothBounds", kGoal + "at_most = -20\nat_least = -30\n", 6,
                 "goal 1 has both 'at_most' and 'at_least'"},
        BadGoals{"FromAboveTo", "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 10.2\nto_ghz = 9.8\nat_most = -20\n", 3,
                 "from_ghz = 10.2 of goal 1 is above its to_ghz = 9.8"},
        BadGoals{"PointsAsFloat", kGoal + "at_most = -20\npoints = 20.0\n", 6, "'points' of goal 1 must be an integer"},
        BadGoals{"PointsZero", kGoal + "at_most = -20\npoints = 0\n", 6, "'points' of goal 1 = 0 (must be from 1"},
        BadGoals{"InfiniteBound", kGoal + "at_most = inf\n", 5, "at_most = inf of goal 1 (must be a finite number)"},
        BadGoals{"NoGoal", "[vary]\nwidths = [1]\n", 0, "no goal: give at least one [[goal]] table"},
        BadGoals{"GoalNotATable", "goal = 3\n", 1, "'goal' must be a list of tables, each written [[goal]]"},
        BadGoals{"SectionNotInteger", kGoal + "at_most = -20\n[vary]\nwidths = [1, 2.5]\n", 7,
                 "'widths' of [vary] must list section numbers (integers), not a floating-point number"},
        BadGoals{"SectionTwice", kGoal + "at_most = -20\n[vary]\nlengths = [3, 5, 3]\n", 7,
                 "section 3 appears twice in 'lengths' of [vary]"},
        BadGoals{"NegativeRange", kGoal + "at_most = -20\n[vary]\nwidths = [1]\nrange_mm = -1\n", 8,
                 "range_mm = -1 of [vary] (must be a positive finite length)"},
        BadGoals{"NamedRangeNotALength", kGoal + "at_most = -20\n[vary]\nw2 = { range = \"1 GHz\" }\n", 7,
                 "'range' of 'w2' of [vary] = '1 GHz' must be a length with its unit"},
        BadGoals{"NamedRangeWithoutUnit", kGoal + "at_most = -20\n[vary]\nw2 = { range = 0.3 }\n", 7,
                 "'range' of 'w2' of [vary] must be a string holding a length with its unit"},
        BadGoals{"NamedZeroRange", kGoal + "at_most = -20\n[vary]\nw2 = { range = \"0 mm\" }\n", 7,
                 "'range' of 'w2' of [vary] = '0 mm' must be a positive finite length"},
        BadGoals{"NamedNegativeSigma", kGoal + "at_most = -20\n[vary]\nw2 = { sigma = \"-1 um\" }\n", 7,
                 "'sigma' of 'w2' of [vary] = '-1 um' must be a finite length not below 0"},
        BadGoals{"NamedUnknownKey", kGoal + "at_most = -20\n[vary]\nw2 = { sigm = \"1 um\" }\n", 7,
                 "unknown key 'sigm' in 'w2' of [vary] (its keys: range, sigma)"},
        BadGoals{"NamedRangeOfAName", kGoal + "at_most = -20\n[vary]\nw2 = { range = \"2*w1\" }\n", 7,
                 "'range' of 'w2' of [vary] = '2*w1': a goals file cannot use the parameter 'w1'"},
        BadGoals{"SymmetryNotBoolean", kGoal + "at_most = -20\n[vary]\nwidths = [1]\nkeep_symmetric = 1\n", 8,
                 "'keep_symmetric' of [vary] must be true or false, not an integer"}),
    [](const testing::TestParamInfo<BadGoals>& info) { return std::string(info.param.name); });

// Reading goes on after a mistake: two values of the wrong type and an unknown key are all
// reported from one pass.
TEST(GoalsReader, ListsEveryProblemInLineOrder) {
  const GoalsReading reading =
      ParseGoalsText("[[goal]]\nquantity = 5\nfrom_ghz = \"a\"\nto_ghz = 1\nat_most = 1\nextra = 2\n", "g.toml");
  // The exact count also shows that a value of the wrong type is not reported a second time as a
  // missing key.
  ASSERT_EQ(reading.problems.size(), 3u);
  EXPECT_EQ(reading.problems[0].line, 2);
  EXPECT_EQ(reading.problems[1].line, 3);
  EXPECT_EQ(reading.problems[2].line, 6);
}

TEST(GoalsReader, AFileThatCannotBeRead) {
  const GoalsReading reading = korvane::ReadGoalsFile("/nonexistent/goals.toml");
  ASSERT_EQ(reading.problems.size(), 1u);
  // A failure to open the file belongs to no line, so the message follows the path directly.
  EXPECT_EQ(reading.problems[0].Describe(), "/nonexistent/goals.toml: cannot read the goals file");
}

TEST(GoalsReader, GoalsBuiltInMemoryAreCheckedAlike) {
  Goals goals;
  korvane::Goal goal;
  goal.fromGHz = 10.0;
  goal.toGHz = 9.0;
  goals.goals.push_back(goal);
  // Only the two frequencies are set, so the single problem also shows that a Goal's default
  // values pass the check. With an empty file name and no lines, Describe gives the bare message.
  const std::vector<korvane::GoalsProblem> problems = korvane::ValidateGoals(goals, "");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Describe(), "from_ghz = 10 of goal 1 is above its to_ghz = 9");
}

}  // namespace
