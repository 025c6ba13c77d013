// libFuzzer target: any bytes as a goals file, through the reader, the checks against the three-cavity
// example, the plan of the points, the response and the evaluation. It aborts (a finding) when goals
// are given together with problems, when accepted goals fail the checks they passed, or when a plan
// breaks what the evaluation relies on (segments that increase, goal points that index the response).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "goals/goals_check.h"
#include "goals/goals_reader.h"
#include "model/structure.h"

namespace {

using korvane::StructureDescription;

void Fail(const char* what) {
  std::cerr << "goals fuzzer: " << what << "\n";
  std::abort();
}

// The three-cavity example's geometry and sweep, built here so that each run reads no file.
StructureDescription Structure() {
  StructureDescription s;
  s.basisCount = 16;
  s.kernelCount = 200;
  s.modeCount = 8;
  s.discontinuityCount = 8;
  s.cascadeCount = 8;
  s.portOrder = 1;
  s.startFrequency = 9e9;
  s.stopFrequency = 11e9;
  s.intervalCount = 200;
  s.outputMode = 1;
  s.sectionWidth.assign(9, 0.02286);
  s.sectionLength.assign(9, 0.01);
  s.offset.assign(8, 0.0);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const korvane::GoalsReading reading = korvane::ParseGoalsText(text, "fuzz.toml");
  if (reading.goals.has_value() == !reading.problems.empty()) Fail("goals and problems together, or neither");
  if (!reading.goals) return 0;
  const korvane::Goals& goals = *reading.goals;
  if (!korvane::ValidateGoals(goals, "").empty()) Fail("accepted goals fail their own checks");

  const StructureDescription structure = Structure();
  if (!korvane::CheckGoalsAgainstStructure(goals, structure, "fuzz.toml").empty()) return 0;
  const korvane::GoalPlan plan = korvane::PlanGoalPoints(goals, structure);
  if (plan.goalPoints.size() != goals.goals.size()) Fail("a plan without a point list per goal");
  std::size_t segment = 0;
  for (std::size_t i = 0; i < plan.PointCount(); ++i) {
    if (segment + 1 < plan.segmentStarts.size() && plan.segmentStarts[segment + 1] == i) ++segment;
    if (plan.segmentStarts[segment] != i && !(plan.frequencies[i - 1] < plan.frequencies[i])) {
      Fail("a segment whose frequencies do not increase");
    }
  }
  for (const std::vector<std::size_t>& points : plan.goalPoints) {
    if (points.empty()) Fail("a goal without points");
    for (const std::size_t p : points) {
      if (p >= plan.PointCount()) Fail("a goal point beyond the plan");
    }
  }
  // A smooth response: the evaluation must give finite worst values and cost.
  std::vector<double> s11, s21, phase;
  for (const double f : plan.frequencies) {
    s11.push_back(-20.0 + 1e-9 * (f - 1e10));
    s21.push_back(-0.1);
    phase.push_back(-2e-9 * f);
  }
  const korvane::GoalResponse response = korvane::MakeGoalResponse(plan, s11, s21, phase);
  const korvane::GoalsEvaluation evaluation = korvane::EvaluateGoals(goals, plan, response);
  for (const korvane::GoalOutcome& outcome : evaluation.goals) {
    if (!std::isfinite(outcome.worst) || !std::isfinite(outcome.margin)) Fail("a worst value that is not finite");
  }
  if (!std::isfinite(evaluation.cost)) Fail("a cost that is not finite");
  return 0;
}
