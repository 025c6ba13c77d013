#include "goals/goal_analysis.h"

#include "analysis/analyse_points.h"
#include "analysis/two_port_response.h"

namespace korvane {

GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, const RunControl& control, FrequencyWorkspace& workspace) {
  TwoPortResponse response;
  response.points.reserve(plan.PointCount());
  AnalysePoints(prepared, characterisation, plan.frequencies, RunControl(control.jobs),
                [&](long long, const PointResult& result) {
                  response.points.push_back(result);
                  return true;
                },
                workspace);
  return GoalResponseOf(plan, response);
}

}  // namespace korvane
