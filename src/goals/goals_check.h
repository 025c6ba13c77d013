#pragma once

#include <string>
#include <vector>

#include "goals/goals.h"
#include "model/structure.h"

namespace korvane {

// The most points a goal may ask for.
inline constexpr int kMaxGoalPoints = 100000;

// Two frequencies (Hz) closer than this fraction of the larger are the same point of a goal.
inline constexpr double kGoalFrequencyTolerance = 1e-9;

// Checks goals on their own, as read or as built in memory: at least one goal; finite frequencies,
// positive, from_ghz not above to_ghz; a finite bound; points from 1 to kMaxGoalPoints, 1 exactly for a
// single frequency; section numbers not negative, none listed twice in one list; a positive finite
// range_mm. file names the goals in the problems.
std::vector<GoalsProblem> ValidateGoals(const Goals& goals, const std::string& file);

// Checks goals against the structure they are to judge (as read, before its preparation): every
// section number of [vary] exists (0 .. N), a present [vary] lists some section, and each goal's
// frequencies lie within the structure's sweep, a goal without points holding at least one sweep point.
std::vector<GoalsProblem> CheckGoalsAgainstStructure(const Goals& goals, const StructureDescription& structure,
                                                     const std::string& file);

}  // namespace korvane
