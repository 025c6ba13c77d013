#include "goals/goal_analysis.h"

#include "analysis/frequency_point.h"
#include "analysis/two_port_response.h"

namespace korvane {

GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, FrequencyWorkspace& workspace) {
  TwoPortResponse response;
  response.points.reserve(plan.PointCount());
  for (const double frequency : plan.frequencies) {
    response.points.push_back(AnalysePoint(prepared, characterisation, frequency, workspace));
  }
  return GoalResponseOf(plan, response);
}

}  // namespace korvane
