/*
 * Turns goals on a structure into a bounded search and runs it. The plan, which has to be built
 * first, ties each varied dimension to a search variable: an offset in mm from the nominal value,
 * so that all zeros means the nominal structure. Each trial point is expanded through that mapping
 * into a full structure, analysed and reduced to a cost. The best point is then rounded to the
 * plan's grid, if it has one, and judged once more.
 */
#include "design/structure_optimisation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "analysis/analysis_setup.h"
#include "model/machining_grid.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "analysis/two_port_response.h"
#include "base/message_sink.h"
#include "goals/goal_analysis.h"

namespace korvane::design {

namespace {

double Millimetres(double metres) { return metres * 1e3; }

// The nominal value (mm) of a varied dimension, for telling mirror pairs apart.
double NominalValue(const StructureDescription& s, const Dimension& d) {
  // A lateral offset counts as 0 here, so two mirrored offsets always compare equal and can share
  // a variable, whereas widths and lengths must match.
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
                               std::vector<std::string>& notes, std::string& problem, const RunOptions& run,
                               const RunControl& control, std::shared_ptr<const ParameterSource> source) {
  plan = StructureOptimisationPlan{};
  plan.run = run;
  plan.control = RunControl(control.jobs);  // an evaluation is never cut short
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
    // The notes are worded for a tolerance run; this swaps in a phrase that fits an optimisation.
    const std::string tolerance = "the tolerance run never perturbs it";
    const std::size_t at = note.find(tolerance);
    if (at != std::string::npos) note.replace(at, tolerance.size(), "it stays as it is");
    notes.push_back(note);
  }
  // Taken before the named parameters are added behind the section dimensions: an index below this
  // count is a section's, and only those are paired by symmetry and use the common range.
  const std::size_t sectionDimensions = plan.dimensions.dimensions.size();
  if (!vary.parameters.empty()) {
    if (!source) {
      problem = "[vary] names parameters, but the structure is no description";
      return false;
    }
    std::map<std::string, double> ranges;
    for (const NamedVary& named : vary.parameters) ranges[named.name] = named.rangeMm.value_or(plan.rangeMm);
    problem = AddNamedDimensions(plan.dimensions, nominal, std::move(source), ranges);
    if (!problem.empty()) return false;
  }
  if (plan.dimensions.dimensions.empty()) {
    problem = "[vary] lists none of sections 1 to N-1: nothing may vary";
    return false;
  }
  const int n = nominal.discontinuityCount;
  const std::vector<Dimension>& dimensions = plan.dimensions.dimensions;
  // -1 marks a dimension without a variable; a mirror partner gets its variable early and is then
  // skipped by the loop.
  plan.variableOf.assign(dimensions.size(), -1);
  plan.signOf.assign(dimensions.size(), 1.0);
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    if (plan.variableOf[i] >= 0) continue;
    plan.variableOf[i] = plan.variableCount;
    plan.rangeOf.push_back(i < sectionDimensions ? plan.rangeMm : dimensions[i].scaleMm);
    if (vary.keepSymmetric && i < sectionDimensions) {
      for (std::size_t j = i + 1; j < sectionDimensions; ++j) {
        const bool mirror =
            dimensions[j].section == n - dimensions[i].section && dimensions[j].kind == dimensions[i].kind;
        // The match is exact, so nominal values that differ in the last digit get separate
        // variables. With n = 6, the width of section 2 takes that of section 4 along, while
        // section 3 is its own mirror and keeps its own variable.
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

ParameterValues ParameterValuesOf(const StructureOptimisationPlan& plan, const std::vector<double>& variables) {
  ParameterValues values;
  const std::vector<Dimension>& dimensions = plan.dimensions.dimensions;
  for (std::size_t i = 0; i < dimensions.size(); ++i) {
    const std::string& name = dimensions[i].parameter;
    const double variable = variables[static_cast<std::size_t>(plan.variableOf[i])];
    // An unmoved parameter is left out, so it keeps the value it has in the source. Section
    // dimensions have an empty name and are passed over before source is touched.
    if (!name.empty() && variable != 0.0) values[name] = plan.dimensions.source->parameters.at(name).value + variable;
  }
  return values;
}

StructureDescription StructureWithVariables(const StructureOptimisationPlan& plan,
                                            const std::vector<double>& variables) {
  std::vector<double> errors(plan.dimensions.dimensions.size());
  // A shared variable of 0.2 gives +0.2 on one section's offset and -0.2 on its mirror's, where
  // the sign is -1.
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
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, plan.run, sink, options, plan.control);
  if (!setup) {
    error = FirstMessageLine(sink);
    return false;
  }
  if (counts != nullptr) *counts = CountsOf(setup->prepared, *setup->characterisation);
  // The points on the plan's workers; each point is a pure function of its frequency, so the values
  // are those of one worker.
  FrequencyWorkspace workspace(setup->prepared);
  evaluation = EvaluateGoals(plan.goals, plan.points,
                             AnalyseGoalResponse(setup->prepared, *setup->characterisation, plan.points,
                                                 plan.control, workspace, plan.run));
  return true;
}

bool OptimiseStructure(const StructureOptimisationPlan& plan, int maxEvaluations,
                       const std::function<bool()>& interrupted, StructureOptimisationResult& result,
                       std::string& error) {
  result = StructureOptimisationResult{};
  // The nominal structure is the answer until a better one is found, so a fruitless search still
  // leaves a complete result.
  result.best = plan.nominal;
  result.variables.assign(static_cast<std::size_t>(plan.variableCount), 0.0);
  if (!EvaluateStructureGoals(plan, plan.nominal, result.before, error, &result.counts)) return false;
  result.after = result.before;
  result.evaluations = 1;
  if (result.before.met) {
    result.outcome = LocalSearchOutcome::kStopCostReached;
    return true;
  }
  // A refused structure or a cost that is not finite becomes infinity, so the search can carry on
  // and such a point never counts as an improvement. The reason for the refusal is dropped.
  auto cost = [&](const std::vector<double>& variables) {
    GoalsEvaluation evaluation;
    std::string refused;
    if (!EvaluateStructureGoals(plan, StructureWithVariables(plan, variables), evaluation, refused)) {
      return std::numeric_limits<double>::infinity();
    }
    return std::isfinite(evaluation.cost) ? evaluation.cost : std::numeric_limits<double>::infinity();
  };
  const int n = plan.variableCount;
  std::vector<double> lower(n), upper(n), steps(n);
  // The bounds lie evenly about the nominal: a range of 0.5 mm gives -0.5 to 0.5 with a first step
  // of 0.05.
  for (int i = 0; i < n; ++i) {
    lower[i] = -plan.rangeOf[i];
    upper[i] = plan.rangeOf[i];
    steps[i] = 0.1 * plan.rangeOf[i];
  }
  LocalSearchSettings settings;
  settings.algorithm = LocalAlgorithm::kBobyqa;
  settings.maxEvaluations = maxEvaluations;
  settings.stopCost = 0.0;  // every goal met
  settings.relativeStepTolerance = 1e-9;
  const LocalSearchResult found =
      MinimiseLocally(cost, std::vector<double>(n, 0.0), lower, upper, steps, settings, interrupted);
  result.evaluations += found.evaluations;
  result.outcome = found.outcome;
  // bestCost starts at 0.0, which without any evaluation would pass for an improvement, hence the
  // first test. The comparison is strict: an equal cost keeps the nominal structure and zero
  // variables.
  if (found.evaluations > 0 && found.bestCost < result.before.cost) {
    result.variables = found.best;
    if (plan.gridMm > 0.0) {
      // Named parameters land on the grid themselves, so that the description written compiles to the
      // structure written; the sections' own dimensions are rounded in the structure.
      bool sections = false;
      for (std::size_t i = 0; i < plan.dimensions.dimensions.size(); ++i) {
        const std::string& name = plan.dimensions.dimensions[i].parameter;
        if (name.empty()) {
          sections = true;
          continue;
        }
        double& variable = result.variables[static_cast<std::size_t>(plan.variableOf[i])];
        const double nominalMm = plan.dimensions.source->parameters.at(name).value;
        // The whole value is rounded, not the offset, since the nominal itself may lie off the
        // grid. With a nominal of 10.003, a variable of 0.1214 and a grid of 0.01, 10.1244 becomes
        // 10.12 and the variable 0.117.
        variable = RoundToGridMm(nominalMm + variable, plan.gridMm) - nominalMm;
      }
      result.best = StructureWithVariables(plan, result.variables);
      // Skipped when only parameters vary, as those are already rounded. This changes the
      // structure alone: the section entries of result.variables keep the search's digits.
      if (sections) RoundToMachiningGrid(result.best, plan.gridMm);
    } else {
      result.best = StructureWithVariables(plan, found.best);
    }
    // The search returns a cost but no evaluation, and rounding may have moved the structure, so
    // the final one is analysed again. This comes on top of maxEvaluations: a search of 200
    // evaluations counts as 202 with the nominal.
    if (!EvaluateStructureGoals(plan, result.best, result.after, error)) return false;
    ++result.evaluations;
  }
  return true;
}

}  // namespace korvane::design
