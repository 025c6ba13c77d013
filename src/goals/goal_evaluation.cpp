/*
 * Turns analysed points into columns of decibels and group delay, then scores goals on them. Both
 * public evaluators end in the same scoring loop and differ in where the point indices come from:
 * the plan, or a search of the response's frequencies. Every column is indexed by point, so all
 * must stay aligned with frequencyGHz.
 */
#include "goals/goal_evaluation.h"

#include <cmath>
#include <limits>

#include "formats/results_file.h"
#include "post/signed_group_delay.h"

namespace korvane {

namespace {

// The values a goal judges: a column of the response and the sign it is taken with (the insertion
// loss is -|S21| in dB).
struct GoalValues {
  // Refers into the GoalResponse without copying, so the response must outlive this object.
  const std::vector<double>& column;
  double sign = 1.0;
};

GoalValues Values(const GoalResponse& response, GoalQuantity quantity) {
  switch (quantity) {
    case GoalQuantity::kS11Db:
      return {response.s11Db};
    case GoalQuantity::kS21Db:
      return {response.s21Db};
    case GoalQuantity::kInsertionLossDb:
      return {response.s21Db, -1.0};
    case GoalQuantity::kGroupDelayNs:
      break;
  }
  return {response.groupDelayNs};
}

// The outcome of one goal at the given points, adding its squared violations to cost.
GoalOutcome Judge(const Goal& goal, const GoalValues& values, const std::vector<std::size_t>& points,
                  double& cost) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // A goal without points leaves the cost alone, but its NaN margin still makes Evaluate report
  // the goals as not met.
  if (points.empty()) return {kNaN, kNaN};
  const bool atMost = goal.bound == GoalBound::kAtMost;
  double worst = values.sign * values.column[points[0]];
  for (const std::size_t p : points) {
    const double value = values.sign * values.column[p];
    if (std::isnan(value)) {
      worst = kNaN;
      // The NaN stays in the sum whatever later goals add, so one undefined value spoils the total
      // cost.
      cost = kNaN;
      break;
    }
    if (atMost ? value > worst : value < worst) worst = value;
    const double violation = atMost ? value - goal.limit : goal.limit - value;
    // With at most -20 dB and values -18 and -25, the violations are 2 and -5: the cost grows by
    // 4, worst is -18 and the margin is -2.
    if (violation > 0.0) cost += violation * violation;
  }
  return {worst, atMost ? goal.limit - worst : worst - goal.limit};
}

GoalsEvaluation Evaluate(const Goals& goals, const GoalResponse& response,
                         const std::vector<std::vector<std::size_t>>& goalPoints) {
  GoalsEvaluation evaluation;
  evaluation.met = true;
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    const Goal& goal = goals.goals[g];
    const GoalOutcome outcome = Judge(goal, Values(response, goal.quantity), goalPoints[g], evaluation.cost);
    // Written as a negation because a NaN margin fails every comparison and must count as not met.
    if (!(outcome.margin >= 0.0)) evaluation.met = false;
    evaluation.goals.push_back(outcome);
  }
  return evaluation;
}

}  // namespace

GoalResponse MakeGoalResponse(const GoalPlan& plan, std::span<const double> s11Db, std::span<const double> s21Db,
                              std::span<const double> s21Phase) {
  GoalResponse response;
  const std::size_t n = plan.frequencies.size();
  response.frequencyGHz.reserve(n);
  for (const double f : plan.frequencies) response.frequencyGHz.push_back(f * 1e-9);
  // The input spans must hold at least n values; further ones are ignored.
  response.s11Db.assign(s11Db.begin(), s11Db.begin() + n);
  response.s21Db.assign(s21Db.begin(), s21Db.begin() + n);
  response.groupDelayNs.reserve(n);
  for (std::size_t s = 0; s < plan.segmentStarts.size(); ++s) {
    const std::size_t begin = plan.segmentStarts[s];
    // Starts {0, 5} with n = 8 give the segments 0..4 and 5..7.
    const std::size_t end = s + 1 < plan.segmentStarts.size() ? plan.segmentStarts[s + 1] : n;
    // Frequency may jump back between segments, so a difference taken across a boundary would be
    // meaningless.
    const std::vector<double> delay =
        SignedGroupDelay(std::span<const double>(response.frequencyGHz).subspan(begin, end - begin),
                         s21Phase.subspan(begin, end - begin));
    response.groupDelayNs.insert(response.groupDelayNs.end(), delay.begin(), delay.end());
  }
  return response;
}

GoalResponse GoalResponseOf(const GoalPlan& plan, const TwoPortResponse& response) {
  // Must not be smaller than the plan's point count, which MakeGoalResponse reads from these
  // vectors.
  const std::size_t n = response.points.size();
  std::vector<double> s11(n), s21(n), phase(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PointResult& point = response.points[i];
    s11[i] = ResultsDecibels(point.reflection);
    s21[i] = ResultsDecibels(point.transmission);
    phase[i] = std::atan2(point.transmission.im, point.transmission.re);
  }
  return MakeGoalResponse(plan, s11, s21, phase);
}

GoalsEvaluation EvaluateGoals(const Goals& goals, const GoalPlan& plan, const GoalResponse& response) {
  return Evaluate(goals, response, plan.goalPoints);
}

GoalsEvaluation EvaluateGoalsOnResponse(const Goals& goals, const GoalResponse& response) {
  std::vector<std::vector<std::size_t>> goalPoints(goals.goals.size());
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    const double low = goals.goals[g].fromGHz;
    const double high = goals.goals[g].toGHz;
    for (std::size_t p = 0; p < response.frequencyGHz.size(); ++p) {
      // GHz serves here as well as Hz, because the tolerance is relative to each limit.
      if (FrequencyWithin(response.frequencyGHz[p], low, high)) goalPoints[g].push_back(p);
    }
  }
  return Evaluate(goals, response, goalPoints);
}

}  // namespace korvane
