#pragma once

#include <span>
#include <vector>

#include "analysis/two_port_response.h"
#include "goals/goal_plan.h"
#include "goals/goals.h"

namespace korvane {

// A response as the goals judge it, point by point.
struct GoalResponse {
  std::vector<double> frequencyGHz;
  std::vector<double> s11Db;         // |S11| in dB
  std::vector<double> s21Db;         // |S21| in dB
  std::vector<double> groupDelayNs;  // signed group delay of S21
};

// The response at the points of a plan from |S11|, |S21| (dB) and the phase of S21 (rad) at them;
// the group delay is differentiated segment by segment (post/signed_group_delay.h).
GoalResponse MakeGoalResponse(const GoalPlan& plan, std::span<const double> s11Db, std::span<const double> s21Db,
                              std::span<const double> s21Phase);

// The response at the points of a plan as the goals judge it: |S11| and |S21| in dB and the phase of
// S21 as the results file computes them from the reported reflection and transmission (so a goal judged
// here and on the results file of the same structure sees the same values), and the signed group delay
// from that phase. The response holds a point per frequency of the plan.
GoalResponse GoalResponseOf(const GoalPlan& plan, const TwoPortResponse& response);

// How one goal fares: its worst value over its points (the largest for at_most, the smallest for
// at_least) and its margin, bound minus worst for at_most and worst minus bound for at_least (not
// negative when the goal is met). Not a number when a value at one of its points is not.
struct GoalOutcome {
  double worst = 0.0;
  double margin = 0.0;
};

// How a response fares against all goals: each goal's outcome, the cost (the sum over the goals and
// their points of the squared violation, the amount by which a value lies beyond its bound) and
// whether every goal is met.
struct GoalsEvaluation {
  std::vector<GoalOutcome> goals;
  double cost = 0.0;
  bool met = false;
};

// Judges a response made at the points of plan.
GoalsEvaluation EvaluateGoals(const Goals& goals, const GoalPlan& plan, const GoalResponse& response);

// Judges a response given point by point (a whole sweep, for example), each goal at the response's
// points within its range (by kGoalFrequencyTolerance); a goal's own points setting plays no part.
// A goal with no point in the response has a worst value and margin that are not numbers.
GoalsEvaluation EvaluateGoalsOnResponse(const Goals& goals, const GoalResponse& response);

}  // namespace korvane
