/*
 * Runs a derivative-free NLopt search within bounds and reports the best point evaluated along
 * with the reason for stopping. The objective records that point in a SearchState reached through
 * NLopt's data pointer, so it survives a search that ends by an exception.
 */
#include "design/local_optimizer.h"

#include <cmath>
#include <limits>
#include <nlopt.hpp>
#include <stdexcept>

namespace korvane::design {

namespace {

// What the objective passed to NLopt needs: the cost, the stop request and the best point so far.
struct SearchState {
  // The pointers borrow from the caller's arguments and the local optimizer, and are valid only
  // while MinimiseLocally runs.
  const CostFunction* cost;
  const std::function<bool()>* interrupted;
  nlopt::opt* optimizer;
  LocalSearchResult result;
  bool stopRequested = false;
};

double Objective(const std::vector<double>& x, std::vector<double>& /*gradient*/, void* data) {
  SearchState& state = *static_cast<SearchState*>(data);
  // An empty function means the search cannot be interrupted. The request is checked before the
  // cost, so no further evaluation is started or counted once it is made.
  if (*state.interrupted && (*state.interrupted)()) {
    state.stopRequested = true;
    state.optimizer->force_stop();
    return std::numeric_limits<double>::max();
  }
  double value = (*state.cost)(x);
  // A cost that could not be formed counts as the worst possible, never as a NaN the models would take up.
  if (!std::isfinite(value)) value = std::numeric_limits<double>::max();
  ++state.result.evaluations;
  // The first point is taken whatever its cost: one counted as the worst possible equals the
  // initial bestCost and would fail the comparison.
  if (state.result.evaluations == 1 || value < state.result.bestCost) {
    state.result.bestCost = value;
    state.result.best = x;
  }
  return value;
}

}  // namespace

LocalSearchResult MinimiseLocally(const CostFunction& cost, const std::vector<double>& start,
                                  const std::vector<double>& lower, const std::vector<double>& upper,
                                  const std::vector<double>& initialStep, const LocalSearchSettings& settings,
                                  const std::function<bool()>& interrupted) {
  const unsigned n = static_cast<unsigned>(start.size());
  // BOBYQA needs at least two variables, so a single one goes to Subplex whatever the settings ask
  // for.
  const bool bobyqa = settings.algorithm == LocalAlgorithm::kBobyqa && n >= 2;
  nlopt::opt optimizer(bobyqa ? nlopt::LN_BOBYQA : nlopt::LN_SBPLX, n);
  optimizer.set_lower_bounds(lower);
  optimizer.set_upper_bounds(upper);
  optimizer.set_initial_step(initialStep);
  optimizer.set_maxeval(settings.maxEvaluations);
  optimizer.set_stopval(settings.stopCost);
  optimizer.set_xtol_rel(settings.relativeStepTolerance);

  SearchState state{&cost, &interrupted, &optimizer, {}, false};
  // Should the search end before its first evaluation, the caller gets start back with the largest
  // double as its cost.
  state.result.best = start;
  state.result.bestCost = std::numeric_limits<double>::max();
  optimizer.set_min_objective(Objective, &state);

  std::vector<double> x = start;
  double value = 0.0;
  LocalSearchOutcome outcome = LocalSearchOutcome::kFailed;
  try {
    switch (optimizer.optimize(x, value)) {
      case nlopt::STOPVAL_REACHED:
        outcome = LocalSearchOutcome::kStopCostReached;
        break;
      case nlopt::MAXEVAL_REACHED:
        outcome = LocalSearchOutcome::kEvaluationLimit;
        break;
      // The remaining normal endings, such as the step tolerance being met, count as converged.
      default:
        outcome = LocalSearchOutcome::kConverged;
        break;
    }
  } catch (const nlopt::forced_stop&) {
    outcome = LocalSearchOutcome::kFailed;
  } catch (const nlopt::roundoff_limited&) {
    outcome = LocalSearchOutcome::kFailed;
  } catch (const std::invalid_argument&) {
    outcome = LocalSearchOutcome::kFailed;
  }
  // Set after the handlers because force_stop surfaces as the forced_stop exception, which they
  // have just marked as failed.
  if (state.stopRequested) outcome = LocalSearchOutcome::kInterrupted;
  state.result.outcome = outcome;
  return state.result;
}

const char* LocalAlgorithmName(LocalAlgorithm algorithm) {
  return algorithm == LocalAlgorithm::kBobyqa ? "BOBYQA" : "Subplex";
}

}  // namespace korvane::design
