/*
 * Runs the plan's frequencies through the sweep analysis and turns the points into the columns the
 * goals judge. GoalResponseOf pairs points with the plan by index, so they must come back in plan
 * order.
 */
#include "goals/goal_analysis.h"

#include "analysis/fast_sweep_run.h"
#include "analysis/two_port_response.h"

namespace korvane {

GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, const RunControl& control, FrequencyWorkspace& workspace,
                                 const RunOptions& run) {
  TwoPortResponse response;
  response.points = AnalyseListAsChosen(run, prepared, characterisation, plan.frequencies, RunControl(control.jobs),
                                        workspace);
  return GoalResponseOf(plan, response);
}

}  // namespace korvane
