#pragma once

#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "goals/goal_plan.h"
#include "goals/goals.h"
#include "tolerance/tolerance_run.h"

namespace korvane {

// The analyser of a tolerance run: checks, prepares and characterises each structure as run chooses (the
// default path or the extended analysis; with every mode number 1, 2, 3, ... when allModeNumbers is set),
// its junctions on control's workers, analyses it at the points of the plan on the calling thread alone
// (the samples share the workers), on a workspace of the calling thread's own, and gives each goal's worst value; a structure that the preparation or the
// characterisation refuses is not analysed, with the first message as the reason. goals and plan must
// outlive the analyser. Once control's cancellation is set, an analysis stops at its next junction and gives
// no values.
SampleAnalyser MakeSampleAnalyser(const Goals& goals, const GoalPlan& plan, bool allModeNumbers,
                                  const RunOptions& run = {}, const RunControl& control = {});

}  // namespace korvane
