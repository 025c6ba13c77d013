#include "design/structure_optimisation.h"

#include "model/machining_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/two_port_response.h"
#include "design/parallel_points.h"
#include "base/message_sink.h"

namespace korvane::design {

namespace {

double Millimetres(double metres) { return metres * 1e3; }

// The nominal value (mm) of a varied dimension, for telling mirror pairs apart.
double NominalValue(const StructureDescription& s, const Dimension& d) {
  switch (d.kind) {
    case DimensionKind::kWidth:
      return Millimetres(s.sectionWidth[d.section]);
    case DimensionKind::kLength:
      return Millimetres(s.sectionLength[d.section]);
    case DimensionKind::kOffset:
      return 0.0;
  }
  return 0.0;
}

}  // namespace

bool PlanStructureOptimisation(const StructureDescription& nominal, const Goals& goals, StructureOptimisationPlan& plan,
                               std::vector<std::string>& notes, std::string& problem, const RunOptions& run, int jobs) {
  plan = StructureOptimisationPlan{};
  plan.run = run;
  plan.jobs = jobs;
  plan.nominal = nominal;
  plan.goals = goals;
  plan.points = PlanGoalPoints(goals, nominal);
  if (!goals.vary || goals.vary->Empty()) {
    problem = "the goals give no [vary] table listing what may vary";
    return false;
  }
  const Vary& vary = *goals.vary;
  plan.rangeMm = vary.rangeMm.value_or(kDefaultRangeMm);
  // Every kind is a candidate; [vary] picks the sections. The scales play no part here.
  ErrorSettings every;
  every.sigmaWidthMm = every.sigmaLengthMm = every.sigmaOffsetMm = 1.0;
  std::vector<std::string> planNotes;
  plan.dimensions = PlanPerturbations(nominal, every, &vary, planNotes);
  for (std::string note : planNotes) {
    const std::string tolerance = "the tolerance run never perturbs it";
    const std::size_t at = note.find(tolerance);
    if (at != std::string::npos) note.replace(at, tolerance.size(), "it stays as it is");
    notes.push_back(note);
  }
  if (plan.dimensions.dimensions.empty()) {
    problem = "[vary] lists none of sections 1 to N-1: nothing may vary";
    return false;
  }
  const int n = nominal.discontinuityCount;
  const std::vector<Dimension>& dimensions = plan.dimensions.dimensions;
  plan.variableOf.assign(dimensions.size(), -1);
  plan.signOf.assign(dimensions.size(), 1.0);
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    if (plan.variableOf[i] >= 0) continue;
    plan.variableOf[i] = plan.variableCount;
    if (vary.keepSymmetric) {
      for (std::size_t j = i + 1; j < dimensions.size(); ++j) {
        const bool mirror =
            dimensions[j].section == n - dimensions[i].section && dimensions[j].kind == dimensions[i].kind;
        if (mirror && NominalValue(nominal, dimensions[j]) == NominalValue(nominal, dimensions[i])) {
          plan.variableOf[j] = plan.variableCount;
          // A lateral move of one section mirrors to the opposite move of its mirror.
          if (dimensions[i].kind == DimensionKind::kOffset) plan.signOf[j] = -1.0;
        }
      }
    }
    ++plan.variableCount;
  }
  return true;
}

StructureDescription StructureWithVariables(const StructureOptimisationPlan& plan,
                                            const std::vector<double>& variables) {
  std::vector<double> errors(plan.dimensions.dimensions.size());
  for (std::size_t i = 0; i < errors.size(); ++i) errors[i] = plan.signOf[i] * variables[plan.variableOf[i]];
  return ApplyErrors(plan.nominal, plan.dimensions, errors);
}

bool EvaluateStructureGoals(const StructureOptimisationPlan& plan, const StructureDescription& structure,
                            GoalsEvaluation& evaluation, std::string& error, CountsUsed* counts) {
  CollectingMessageSink sink;
  // The checks, the preparation and the characterisation of a structure file's analysis with the
  // run's options: a structure is refused as its written file would be.
  CharacterisationOptions options;
  options.allModeNumbers = plan.dimensions.AllModeNumbers();
  options.jobs = plan.jobs;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, plan.run, sink, options);
  if (!setup) {
    error = FirstMessageLine(sink);
    return false;
  }
  if (counts != nullptr) *counts = CountsOf(setup->prepared, *setup->characterisation);
  // The points on the plan's workers, a workspace per worker; each point is a pure function of its
  // frequency, so the values are those of one worker.
  const std::size_t count = plan.points.PointCount();
  TwoPortResponse response;
  response.points.resize(count);
  std::vector<std::unique_ptr<FrequencyWorkspace>> workspaces(std::min<std::size_t>(WorkerCount(plan.jobs), count));
  ForEachPoint(count, plan.jobs, [&](std::size_t i, int worker) {
    std::unique_ptr<FrequencyWorkspace>& workspace = workspaces[static_cast<std::size_t>(worker)];
    if (!workspace) workspace = std::make_unique<FrequencyWorkspace>(setup->prepared);
    response.points[i] =
        AnalysePoint(setup->prepared, *setup->characterisation, plan.points.frequencies[i], *workspace);
  });
  evaluation = EvaluateGoals(plan.goals, plan.points, GoalResponseOf(plan.points, response));
  return true;
}

bool OptimiseStructure(const StructureOptimisationPlan& plan, int maxEvaluations,
                       const std::function<bool()>& interrupted, StructureOptimisationResult& result,
                       std::string& error) {
  result = StructureOptimisationResult{};
  result.best = plan.nominal;
  if (!EvaluateStructureGoals(plan, plan.nominal, result.before, error, &result.counts)) return false;
  result.after = result.before;
  result.evaluations = 1;
  if (result.before.met) {
    result.outcome = LocalSearchOutcome::kStopCostReached;
    return true;
  }
  auto cost = [&](const std::vector<double>& variables) {
    GoalsEvaluation evaluation;
    std::string refused;
    if (!EvaluateStructureGoals(plan, StructureWithVariables(plan, variables), evaluation, refused)) {
      return std::numeric_limits<double>::infinity();
    }
    return std::isfinite(evaluation.cost) ? evaluation.cost : std::numeric_limits<double>::infinity();
  };
  const int n = plan.variableCount;
  LocalSearchSettings settings;
  settings.algorithm = LocalAlgorithm::kBobyqa;
  settings.maxEvaluations = maxEvaluations;
  settings.stopCost = 0.0;  // every goal met
  settings.relativeStepTolerance = 1e-9;
  const LocalSearchResult found = MinimiseLocally(
      cost, std::vector<double>(n, 0.0), std::vector<double>(n, -plan.rangeMm), std::vector<double>(n, plan.rangeMm),
      std::vector<double>(n, 0.1 * plan.rangeMm), settings, interrupted);
  result.evaluations += found.evaluations;
  result.outcome = found.outcome;
  if (found.evaluations > 0 && found.bestCost < result.before.cost) {
    result.best = StructureWithVariables(plan, found.best);
    if (plan.gridMm > 0.0) RoundToMachiningGrid(result.best, plan.gridMm);
    if (!EvaluateStructureGoals(plan, result.best, result.after, error)) return false;
    ++result.evaluations;
  }
  return true;
}

}  // namespace korvane::design
