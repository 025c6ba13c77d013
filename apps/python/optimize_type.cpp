/*
 * Runs the structure optimiser for Python and wraps its outcome in a result object. The arguments
 * are converted and checked first, then a study is planned from the structure and the goals, and
 * the search runs on a thread of its own so that Ctrl-C can stop it. The refined structure, the
 * goals' worst values and the costs before and after are then copied into an OptimizeResult that
 * Python owns. Refusals of the structure leave as AnalysisRefused, bad goals as ValueError.
 */
#include "python/optimize_type.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <atomic>
#include <string>
#include <vector>

#include "analysis/analysis_setup.h"
#include "design/optimisation_study.h"
#include "design/structure_optimisation.h"
#include "goals/goals_check.h"
#include "python/goals_argument.h"
#include "python/run_arguments.h"
#include "python/structure_warnings.h"
#include "python/session/analysis_refused.h"
#include "python/session/structure_values.h"
#include "python/structure_object.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

// Holds copies of all it reports, so it depends neither on the study nor on the search result once
// Optimize has returned.
struct OptimizeResult {
  StructureObject structure;
  // One worst value per goal, here and in after; the same index means the same goal in both.
  std::vector<double> before;
  std::vector<double> after;
  double costBefore = 0.0;
  double costAfter = 0.0;
  bool met = false;
  int evaluations = 0;
  int variables = 0;
  double rangeMm = 0.0;
  bool interrupted = false;
};

std::vector<double> Worst(const GoalsEvaluation& evaluation) {
  std::vector<double> worst;
  for (const GoalOutcome& outcome : evaluation.goals) worst.push_back(outcome.worst);
  return worst;
}

// The cheap argument checks come before the planning, so a bad max_evaluations, jobs or counts is
// reported without any work on the structure.
py::object Optimize(const StructureObject& structure, const py::handle& goalsArgument, int maxEvaluations,
                    const py::object& jobs, bool extended, const py::object& counts) {
  if (maxEvaluations < 1) {
    throw py::value_error("max_evaluations = " + std::to_string(maxEvaluations) + ": give at least 1");
  }
  // None becomes 0 here, the value that stands for every core.
  const int workers = JobsFrom(jobs);
  const RunOptions run = RunOptionsFrom(extended, counts);
  const GoalsArgument goals = GoalsFrom(goalsArgument);
  const StructureDescription nominal = structure.Description();
  // A Structure holds values, not a description's parameters: a named parameter is refused.
  design::OptimisationRefusal refusal;
  const std::optional<design::OptimisationStudy> study = design::PlanOptimisationStudy(
      nominal, goals.goals, goals.name, "the structure", nullptr, run, RunControl(workers), refusal);
  // Structure messages are looked at before the goals: a refused structure is raised as a
  // structure refusal with these messages, not as a ValueError about goals.
  if (!refusal.structureMessages.empty()) {
    CollectingMessageSink sink;
    sink.messages = refusal.structureMessages;
    ThrowRefused(RefusedAt::kStructure, sink);
  }
  // RefuseGoalsProblems does not return, so study holds a value from here on.
  if (!study) RefuseGoalsProblems(refusal.goalsProblems);
  // Issued on the calling thread, which holds the GIL, and before the search, so the user sees the
  // notes without waiting for it.
  IssueWarnings("AnalysisWarning", study->notes);
  // A reference into study, which therefore has to stay alive until the results have been copied.
  const design::StructureOptimisationPlan& plan = study->plan;
  std::string error;

  design::StructureOptimisationResult result;
  bool optimised = false;
  // Set by RunInterruptibly on this thread and polled by the search on the other, hence atomic.
  std::atomic<bool> stop{false};
  // The work runs on a thread without the GIL and must not touch Python objects. It writes result,
  // error and optimised by reference; reading them below is sound because RunInterruptibly joins
  // the thread before it returns. After Ctrl-C it throws instead, so no partial result is handed
  // out.
  RunInterruptibly(
      [&] {
        optimised = design::OptimiseStructure(
            plan, maxEvaluations, [&] { return stop.load(); }, result, error);
      },
      stop);
  if (!optimised) {
    // The module's exception translator turns this step into a korvane.StructureError.
    throw AnalysisRefused(RefusedAt::kStructure, {"The structure cannot be analysed: " + error, kAnalysisCaption});
  }
  auto optimisation = std::make_unique<OptimizeResult>();
  optimisation->structure.values = FromDescription(result.best);
  // The titles are taken from the structure given, replacing whatever the conversion from the
  // description put there.
  optimisation->structure.values.title = structure.values.title;
  optimisation->structure.origin = "structure optimised in Python";
  optimisation->before = Worst(result.before);
  optimisation->after = Worst(result.after);
  optimisation->costBefore = result.before.cost;
  optimisation->costAfter = result.after.cost;
  optimisation->met = result.after.met;
  optimisation->evaluations = result.evaluations;
  optimisation->variables = plan.variableCount;
  optimisation->rangeMm = plan.rangeMm;
  optimisation->interrupted = result.outcome == design::LocalSearchOutcome::kInterrupted;
  // Moving the unique_ptr into the cast gives Python the ownership, without a copy of the result.
  return py::cast(std::move(optimisation));
}

// Copies the values into a new array, so changing the array in Python leaves the stored result as
// it was.
py::array Array(const std::vector<double>& values) {
  return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
}

constexpr const char* kOptimizeDoc = R"(Refines a structure against goals, as korvane optimize.

optimize(structure, goals, max_evaluations=2000, jobs=None, extended=False, counts=None)

    goals            the path of a goals file, or a dict laid out as one (see korvane.tolerance):
                     its vary table lists the widths, lengths and lateral positions of sections
                     1 .. N-1 to refine, within range_mm (0.5 mm unless given) of the structure's
                     values, mirror sections kept alike with keep_symmetric
    max_evaluations  analyses of the whole structure at most
    jobs, extended, counts   the analysis of every step, as korvane.analyze takes them (the command
                     line's --jobs, --extended, --counts); the structure found is the same for any jobs

NLopt's BOBYQA minimises the sum of squared violations of the goals at their points (every point an
analysis on all cores) until every goal is met. Returns a korvane.OptimizeResult; the structure given
is not changed. Ctrl-C stops the search and raises KeyboardInterrupt.)";

}  // namespace

void RegisterOptimize(py::module_& module) {
  // The attributes are read-only. The structure and the two worst value arrays are made afresh at
  // each access, so r.worst_after[0] = 0 changes a temporary array and not r.
  py::class_<OptimizeResult>(module, "OptimizeResult",
                             "The outcome of korvane.optimize: the best structure found (structure, with the\n"
                             "titles of the one given), each goal's worst value before and after (numpy arrays,\n"
                             "in the order of the goals), the costs (dB^2), whether every goal is met, the\n"
                             "analyses made and the variables.")
      .def_property_readonly("structure", [](const OptimizeResult& r) { return r.structure; })
      .def_property_readonly("worst_before", [](const OptimizeResult& r) { return Array(r.before); })
      .def_property_readonly("worst_after", [](const OptimizeResult& r) { return Array(r.after); })
      .def_readonly("cost_before", &OptimizeResult::costBefore)
      .def_readonly("cost_after", &OptimizeResult::costAfter)
      .def_readonly("met", &OptimizeResult::met)
      .def_readonly("evaluations", &OptimizeResult::evaluations)
      .def_readonly("variables", &OptimizeResult::variables)
      .def_readonly("range_mm", &OptimizeResult::rangeMm)
      .def("__repr__", [](const OptimizeResult& r) {
        // Reads for example "<korvane.OptimizeResult: 3 variables, 120 analyses, every goal met>".
        return "<korvane.OptimizeResult: " + std::to_string(r.variables) + " variables, " +
               std::to_string(r.evaluations) + " analyses, " + (r.met ? "every goal met" : "not every goal met") + ">";
      });
  module.def("optimize", &Optimize, py::arg("structure"), py::arg("goals"), py::arg("max_evaluations") = 2000,
             py::arg("jobs") = py::none(), py::arg("extended") = false, py::arg("counts") = py::none(), kOptimizeDoc);
}

}  // namespace korvane::python
