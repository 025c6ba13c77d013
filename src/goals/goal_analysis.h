#pragma once

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "model/structure.h"

namespace korvane {

// Analyses the prepared structure at every point of the plan (AnalysePoints, analysis/analyse_points.h,
// on control's workers, workspace serving the calling thread; a response is whole, so control's
// cancellation and observer are not used) and returns its response as the goals judge it
// (GoalResponseOf). The calling thread writes only into workspace (made for a structure with the same
// counts). With run.fastSweep the points come from the fast sweep (AnalyseListAsChosen,
// analysis/fast_sweep_run.h): a few exact points through the same loop, the rest from the fitted model.
GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, const RunControl& control, FrequencyWorkspace& workspace,
                                 const RunOptions& run = {});

}  // namespace korvane
