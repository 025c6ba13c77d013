#include "goals/goal_analysis.h"

#include <cmath>
#include <vector>

#include "analysis/analyse_points.h"
#include "formats/results_file.h"

namespace korvane {

GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, const RunControl& control, FrequencyWorkspace& workspace) {
  const std::size_t n = plan.PointCount();
  std::vector<double> s11(n), s21(n), phase(n);
  AnalysePoints(prepared, characterisation, plan.frequencies, RunControl(control.jobs),
                [&](long long point, const PointResult& result) {
                  const auto i = static_cast<std::size_t>(point);
                  s11[i] = ResultsDecibels(result.reflection);
                  s21[i] = ResultsDecibels(result.transmission);
                  phase[i] = std::atan2(result.transmission.im, result.transmission.re);
                  return true;
                },
                workspace);
  return MakeGoalResponse(plan, s11, s21, phase);
}

}  // namespace korvane
