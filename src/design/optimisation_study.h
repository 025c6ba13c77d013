#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "base/message_sink.h"
#include "design/structure_optimisation.h"
#include "goals/goals.h"
#include "goals/goals_check.h"
#include "goals/named_parameters.h"
#include "model/structure.h"

namespace korvane::design {

// What stands in the way of an optimisation against goals, as values that each front end presents
// in its own way (the command line's lines, the Python module's exceptions).
struct OptimisationRefusal {
  std::vector<Message> structureMessages;  // the structure's check for the run (its first failure)
  std::vector<GoalsProblem> goalsProblems;  // the goals against the structure, or what the plan refuses
};

// A planned optimisation, and the notes (warnings) its plan gave.
struct OptimisationStudy {
  StructureOptimisationPlan plan;
  std::vector<std::string> notes;
};

// The one plan of `korvane optimize` and the Python module's optimize: checks nominal (as read) for the
// run, the goals (named goalsName in problems) against it and the parameters its [vary] names against
// source (the description nominal was compiled from, structureName in problems; none: a structure file
// or values, which name no parameter), and plans the optimisation on control's workers. Empty with
// refusal filled when any of them refuses.
std::optional<OptimisationStudy> PlanOptimisationStudy(const StructureDescription& nominal, const Goals& goals,
                                                       const std::string& goalsName, const std::string& structureName,
                                                       std::shared_ptr<const ParameterSource> source,
                                                       const RunOptions& run, const RunControl& control,
                                                       OptimisationRefusal& refusal);

}  // namespace korvane::design
