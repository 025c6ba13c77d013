#include "goals/goal_analysis.h"

#include <cmath>
#include <vector>

#include "analysis/frequency_point.h"
#include "formats/results_file.h"

namespace korvane {

GoalResponse AnalyseGoalResponse(const PreparedStructure& prepared, const Characterisation& characterisation,
                                 const GoalPlan& plan, FrequencyWorkspace& workspace) {
  const std::size_t n = plan.PointCount();
  std::vector<double> s11(n), s21(n), phase(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PointResult point = AnalysePoint(prepared, characterisation, plan.frequencies[i], workspace);
    s11[i] = ResultsDecibels(point.reflection);
    s21[i] = ResultsDecibels(point.transmission);
    phase[i] = std::atan2(point.transmission.im, point.transmission.re);
  }
  return MakeGoalResponse(plan, s11, s21, phase);
}

}  // namespace korvane
