#pragma once

#include <cstddef>
#include <vector>

#include "goals/goals.h"
#include "goals/goals_check.h"
#include "model/structure.h"

namespace korvane {

// True when frequency lies within low .. high (Hz), each end widened by kGoalFrequencyTolerance of itself.
bool FrequencyWithin(double frequency, double lowHz, double highHz);

// The sweep points n (first .. last, inclusive) of a structure whose frequencies lie within low .. high
// (Hz, by kGoalFrequencyTolerance); empty when first > last.
struct SweepPointRange {
  long long first = 0;
  long long last = -1;
};
SweepPointRange SweepPointsWithin(const StructureDescription& structure, double lowHz, double highHz);

// Where the goals are judged: the frequencies to analyse, made of segments, each a run of strictly
// increasing frequencies sampled as one grid (a run of consecutive sweep points, or one goal's own
// points), on which the group delay is differentiated; and for each goal the points it is judged at.
struct GoalPlan {
  std::vector<double> frequencies;                   // Hz, segment after segment
  std::vector<std::size_t> segmentStarts;            // index of each segment's first point, ascending
  std::vector<std::vector<std::size_t>> goalPoints;  // per goal: indices into frequencies

  std::size_t PointCount() const { return frequencies.size(); }
};

// Plans the points of goals that passed CheckGoalsAgainstStructure on the structure (as read). A goal
// without points is judged at the sweep points within its range, and a group-delay goal's run is
// widened by one sweep point on each side where the sweep goes on, so that its delay is a central
// difference up to the sweep's own ends; runs that overlap or touch are one segment. A goal with
// points gets a segment of its own: from_ghz + (to_ghz - from_ghz) * i / (points - 1).
GoalPlan PlanGoalPoints(const Goals& goals, const StructureDescription& structure);

}  // namespace korvane
