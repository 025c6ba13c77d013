#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/counts_used.h"
#include "analysis/run_options.h"
#include "analysis/run_control.h"
#include "design/local_optimizer.h"
#include "goals/goal_evaluation.h"
#include "goals/goal_plan.h"
#include "goals/goals.h"
#include "model/machining_grid.h"
#include "model/structure.h"
#include "tolerance/perturbation.h"

namespace korvane::design {

// What an optimisation of a structure against goals varies and judges.
struct StructureOptimisationPlan {
  StructureDescription nominal;  // the structure as read (before its preparation)
  Goals goals;
  GoalPlan points;              // where the goals are judged
  PerturbationPlan dimensions;  // the varied dimensions (sections 1 .. N-1 listed in [vary], then parameters)
  std::vector<int> variableOf;  // per dimension: the variable that moves it
  std::vector<double> signOf;   // per dimension: +1, or -1 for the mirror of a lateral position
  int variableCount = 0;
  double rangeMm = 0.0;            // a section's variable moves within +- this from the nominal (mm)
  std::vector<double> rangeOf;     // per variable: its range (mm), a named parameter's own where given
  RunOptions run;      // how each structure is analysed: the default path or the extended analysis
  RunControl control;  // the workers of each analysis (only: an evaluation is never cut short)
  // The machining grid (mm) the best structure is rounded to before its goals are judged and it is
  // written (model/machining_grid.h); 0 keeps the optimiser's digits.
  double gridMm = kDefaultMachiningGridMm;
};

// The range of each varied dimension when [vary] gives no range_mm.
inline constexpr double kDefaultRangeMm = 0.5;

// Plans the optimisation of nominal (as read, checked for the run) against goals that passed
// CheckGoalsAgainstStructure: the dimensions [vary] lists for sections 1 .. N-1 (a line in notes for each
// of sections 0 and N, which stay as they are), one variable for each, or for each pair of mirror
// sections i and N - i with equal nominal values when keep_symmetric is set; then one variable for each
// parameter [vary] names, of source, the description nominal was compiled from (its names checked with
// CheckNamedParameters), within its range or else range_mm: the structure is compiled again with the
// parameters' values, so that a parameter moves every place the description uses it and a mirrored
// description stays symmetric. Returns false with the reason in problem when nothing is left to vary.
// The plan is analysed with run on control's workers.
bool PlanStructureOptimisation(const StructureDescription& nominal, const Goals& goals, StructureOptimisationPlan& plan,
                               std::vector<std::string>& notes, std::string& problem, const RunOptions& run = {},
                               const RunControl& control = {}, std::shared_ptr<const ParameterSource> source = {});

// The values (mm) of the named parameters the variables give them: each varied parameter's own plus
// its variable, for writing the optimised description (WithParameterValues).
ParameterValues ParameterValuesOf(const StructureOptimisationPlan& plan, const std::vector<double>& variables);

// The structure (as read) with the variables applied.
StructureDescription StructureWithVariables(const StructureOptimisationPlan& plan,
                                            const std::vector<double>& variables);

// How the goals fare on a structure (as read): checked, prepared and characterised with the plan's run
// options as the analysis of its file is (analysis/analysis_setup.h), and analysed at the plan's points
// on plan.control's workers. False with the analysis's first message in error when it is refused.
// counts, when given, receives the counts the analysis ran with.
bool EvaluateStructureGoals(const StructureOptimisationPlan& plan, const StructureDescription& structure,
                            GoalsEvaluation& evaluation, std::string& error, CountsUsed* counts = nullptr);

// Where an optimisation against goals got.
struct StructureOptimisationResult {
  StructureDescription best;  // the best structure found (as read)
  std::vector<double> variables;  // the best structure's variables (all 0: the nominal)
  GoalsEvaluation before;     // the goals on the nominal structure
  GoalsEvaluation after;      // on the best
  int evaluations = 0;        // analyses of the whole structure
  CountsUsed counts;          // the counts the nominal structure was analysed with
  LocalSearchOutcome outcome = LocalSearchOutcome::kConverged;
};

// Minimises the goals' cost (the sum of squared violations) over the variables with NLopt's BOBYQA from
// the nominal structure, stopping once every goal is met. interrupted is asked before each evaluation.
// False with error when the nominal structure cannot be analysed.
bool OptimiseStructure(const StructureOptimisationPlan& plan, int maxEvaluations,
                       const std::function<bool()>& interrupted, StructureOptimisationResult& result,
                       std::string& error);

}  // namespace korvane::design
