#include "tolerance/sample_analysis.h"

#include <tbb/enumerable_thread_specific.h>

#include <memory>
#include <optional>

#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "goals/goal_analysis.h"
#include "goals/goal_evaluation.h"

namespace korvane {

namespace {

// A workspace per thread, made at the thread's first sample; all samples of a run have the counts of
// the nominal structure, which are all a workspace depends on.
using Workspaces = tbb::enumerable_thread_specific<std::optional<FrequencyWorkspace>>;

}  // namespace

SampleAnalyser MakeSampleAnalyser(const Goals& goals, const GoalPlan& plan, bool allModeNumbers,
                                  const RunOptions& run, const RunControl& control) {
  auto workspaces = std::make_shared<Workspaces>();
  // A sample's characterisation stops at the cancellation (the run then ends without it); its points are
  // analysed whole once begun.
  const RunControl characterisation(control.jobs, control.cancel);
  return [&goals, &plan, allModeNumbers, run, characterisation, workspaces](const StructureDescription& structure) {
    SampleAnalysis analysis;
    CollectingMessageSink sink;
    // The checks, the preparation and the characterisation of a structure file's analysis with the
    // run's options, so that a sample is refused as the analysis of its written file would refuse it.
    CharacterisationOptions options;
    options.allModeNumbers = allModeNumbers;
    const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, run, sink, options, characterisation);
    if (!setup) {
      analysis.message = FirstMessageLine(sink);
      return analysis;
    }
    if (characterisation.Cancelled()) return analysis;
    std::optional<FrequencyWorkspace>& workspace = workspaces->local();
    if (!workspace) workspace.emplace(setup->prepared);
    const GoalResponse response =
        AnalyseGoalResponse(setup->prepared, *setup->characterisation, plan, RunControl(1), *workspace, run);
    const GoalsEvaluation evaluation = EvaluateGoals(goals, plan, response);
    analysis.analysed = true;
    for (const GoalOutcome& outcome : evaluation.goals) analysis.worst.push_back(outcome.worst);
    return analysis;
  };
}

}  // namespace korvane
