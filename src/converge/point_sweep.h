#pragma once

#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_point.h"

namespace korvane {

// Every point of the sweep of setup, in point order, computed by up to jobs threads at once (0: one
// per core; the calling thread is one of them), each with a frequency workspace of its own. The
// points are pure functions of their inputs, so the results do not depend on the number of workers.
std::vector<PointResult> SweepAllPoints(const AnalysisSetup& setup, int jobs);

}  // namespace korvane
