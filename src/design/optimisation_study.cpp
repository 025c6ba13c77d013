/*
 * Gathers the checks and the planning of an optimisation into one gate that ends in either a plan
 * or a refusal. A structure that fails its check ends the call at once, while the problems of the
 * goals and of the named parameters are collected together, so that one call reports both.
 * Planning runs only when neither gave a problem.
 */
#include "design/optimisation_study.h"

#include "analysis/analysis_setup.h"

namespace korvane::design {

std::optional<OptimisationStudy> PlanOptimisationStudy(const StructureDescription& nominal, const Goals& goals,
                                                       const std::string& goalsName, const std::string& structureName,
                                                       std::shared_ptr<const ParameterSource> source,
                                                       const RunOptions& run, const RunControl& control,
                                                       OptimisationRefusal& refusal) {
  // Nothing of an earlier call's refusal may remain, as the goals' problems decide below.
  refusal = OptimisationRefusal{};
  CollectingMessageSink sink;
  if (!CheckStructureForRun(nominal, run, sink)) {
    refusal.structureMessages = std::move(sink.messages);
    return std::nullopt;
  }
  refusal.goalsProblems = CheckGoalsAgainstStructure(goals, nominal, goalsName);
  if (goals.vary) {
    // Lends source by plain pointer, because its ownership moves into the plan further down.
    for (GoalsProblem& problem : CheckNamedParameters(*goals.vary, source.get(), structureName, goalsName)) {
      refusal.goalsProblems.push_back(std::move(problem));
    }
  }
  if (!refusal.goalsProblems.empty()) return std::nullopt;
  OptimisationStudy study;
  std::string problem;
  if (!PlanStructureOptimisation(nominal, goals, study.plan, study.notes, problem, run, control, std::move(source))) {
    // What the plan refuses concerns the [vary] table.
    const long long line = goals.vary ? goals.vary->lines.table : 0;
    refusal.goalsProblems.push_back(GoalsProblem{goalsName, line, problem});
    return std::nullopt;
  }
  return study;
}

}  // namespace korvane::design
