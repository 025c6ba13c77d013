/*
 * Chooses the frequencies at which goals are judged. Goals without their own points are mapped to
 * ranges of sweep indices, which are merged into disjoint runs and laid out as rising segments;
 * goals with points then append their own segments. Sweep indices are finally translated back to
 * positions in the frequency list, so goals sharing a sweep point share one analysis.
 */
#include "goals/goal_plan.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// A run of consecutive sweep points, first .. last.
struct SweepRun {
  long long first;
  long long last;
};

}  // namespace

bool FrequencyWithin(double frequency, double lowHz, double highHz) {
  return frequency >= lowHz - kGoalFrequencyTolerance * std::fabs(lowHz) &&
         frequency <= highHz + kGoalFrequencyTolerance * std::fabs(highHz);
}

SweepPointRange SweepPointsWithin(const StructureDescription& structure, double lowHz, double highHz) {
  const long long m = structure.intervalCount;
  SweepPointRange range;
  if (m <= 0) {
    if (m == 0 && FrequencyWithin(structure.startFrequency, lowHz, highHz)) range = {0, 0};
    return range;
  }
  // The points are monotonic in n: estimate the ends from the step, then settle them on the points.
  const double step = (structure.stopFrequency - structure.startFrequency) / static_cast<double>(m);
  // With a zero step all points sit at the start frequency, so either the whole sweep matches or
  // none of it.
  if (!(step != 0.0) || !std::isfinite(step)) {
    if (FrequencyWithin(structure.startFrequency, lowHz, highHz)) range = {0, m};
    return range;
  }
  double a = (lowHz - structure.startFrequency) / step;
  double b = (highHz - structure.startFrequency) / step;
  // A falling sweep has a negative step, which reverses the two ends.
  if (a > b) std::swap(a, b);
  const auto clampIndex = [m](double x) {
    // Clamping comes before the cast because converting an out-of-range double to an integer is
    // undefined; the negated test also sends NaN to 0.
    if (!(x > 0.0)) return 0LL;
    if (x > static_cast<double>(m)) return m;
    return static_cast<long long>(x);
  };
  // One point of slack on each side absorbs rounding. For 10 to 12 GHz in 20 intervals and a range
  // of 10.5 to 11, the estimate is 4..11, which the loops trim to 5..10 when the tolerance is well
  // below a step.
  long long first = clampIndex(std::floor(a) - 1.0);
  const long long limit = clampIndex(std::ceil(b) + 1.0);
  while (first <= limit && !FrequencyWithin(SweepFrequency(structure, first), lowHz, highHz)) ++first;
  long long last = limit;
  while (last >= first && !FrequencyWithin(SweepFrequency(structure, last), lowHz, highHz)) --last;
  if (first <= last) range = {first, last};
  return range;
}

GoalPlan PlanGoalPoints(const Goals& goals, const StructureDescription& structure) {
  GoalPlan plan;
  plan.goalPoints.resize(goals.goals.size());
  const long long m = structure.intervalCount < 0 ? 0 : structure.intervalCount;

  // The sweep points the goals without points of their own need, as runs.
  std::vector<SweepRun> runs;
  std::vector<SweepPointRange> judged(goals.goals.size());
  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    const Goal& goal = goals.goals[g];
    if (goal.points) continue;
    judged[g] = SweepPointsWithin(structure, goal.fromGHz * 1e9, goal.toGHz * 1e9);
    // The empty range is kept in judged, so this goal ends up with no points.
    if (judged[g].first > judged[g].last) continue;
    SweepRun run{judged[g].first, judged[g].last};
    if (goal.quantity == GoalQuantity::kGroupDelayNs) {
      run.first = std::max(0LL, run.first - 1);
      run.last = std::min(m, run.last + 1);
    }
    runs.push_back(run);
  }
  std::sort(runs.begin(), runs.end(), [](const SweepRun& x, const SweepRun& y) { return x.first < y.first; });
  std::vector<SweepRun> merged;
  for (const SweepRun& run : runs) {
    // The + 1 joins runs that merely touch: 3..7 and 8..12 become 3..12, while 9..12 would stay
    // separate.
    if (!merged.empty() && run.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, run.last);
    } else {
      merged.push_back(run);
    }
  }
  // A sweep that runs downwards is laid out upwards, so that every segment increases.
  const bool downwards = structure.stopFrequency < structure.startFrequency && m > 0;
  std::vector<std::pair<long long, std::size_t>> pointOfSweepIndex;  // (n, index into frequencies)
  for (const SweepRun& run : merged) {
    plan.segmentStarts.push_back(plan.frequencies.size());
    for (long long k = 0; k <= run.last - run.first; ++k) {
      // On a falling sweep the run 3..5 is laid out as 5, 4, 3.
      const long long n = downwards ? run.last - k : run.first + k;
      pointOfSweepIndex.emplace_back(n, plan.frequencies.size());
      plan.frequencies.push_back(SweepFrequency(structure, n));
    }
  }
  std::sort(pointOfSweepIndex.begin(), pointOfSweepIndex.end());
  const auto indexOf = [&](long long n) {
    // Merged runs are disjoint, so each n occurs once and pairing it with 0 finds its entry. The
    // result is dereferenced unchecked: n must lie in a planned run, as all judged ranges do.
    return std::lower_bound(pointOfSweepIndex.begin(), pointOfSweepIndex.end(), std::make_pair(n, std::size_t{0}))
        ->second;
  };

  for (std::size_t g = 0; g < goals.goals.size(); ++g) {
    const Goal& goal = goals.goals[g];
    std::vector<std::size_t>& points = plan.goalPoints[g];
    if (!goal.points) {
      for (long long n = judged[g].first; n <= judged[g].last; ++n) points.push_back(indexOf(n));
      // On a falling sweep the positions were collected in descending order.
      std::sort(points.begin(), points.end());
      continue;
    }
    plan.segmentStarts.push_back(plan.frequencies.size());
    const int count = *goal.points;
    const double from = goal.fromGHz * 1e9;
    const double to = goal.toGHz * 1e9;
    for (int i = 0; i < count; ++i) {
      points.push_back(plan.frequencies.size());
      // A single point would divide by zero, so it takes the lower end.
      plan.frequencies.push_back(count == 1 ? from : from + (to - from) * i / (count - 1));
    }
  }
  return plan;
}

}  // namespace korvane
