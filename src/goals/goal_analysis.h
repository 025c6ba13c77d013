#pragma once

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "model/structure.h"

namespace korvane {

// Analyses the prepared structure at the points of the plan and returns its response as the goals
// judge it (GoalResponseOf). Writes only into workspace (made for a structure with the same counts).
GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, FrequencyWorkspace& workspace);

}  // namespace korvane
