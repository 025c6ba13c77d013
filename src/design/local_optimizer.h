#pragma once

#include <functional>
#include <vector>

namespace korvane::design {

// The derivative-free local algorithms of NLopt that the design and optimisation runs may use.
enum class LocalAlgorithm {
  kBobyqa,   // M. J. D. Powell's BOBYQA: quadratic models within bounds (NLopt LN_BOBYQA)
  kSubplex,  // T. Rowan's Subplex: Nelder-Mead on subspaces (NLopt LN_SBPLX)
};

// When a local search stops.
struct LocalSearchSettings {
  LocalAlgorithm algorithm = LocalAlgorithm::kBobyqa;
  int maxEvaluations = 1000;            // evaluations of the cost at most
  double stopCost = 0.0;                // stop as soon as a cost at or below this is found
  double relativeStepTolerance = 1e-7;  // stop when a step changes every variable by less than this, relatively
};

// Why a local search stopped.
enum class LocalSearchOutcome {
  kStopCostReached,  // a cost at or below the stop cost was found
  kConverged,        // the steps or the cost changes fell below the tolerances
  kEvaluationLimit,  // the evaluations ran out
  kInterrupted,      // the caller asked to stop
  kFailed,           // NLopt gave up (round-off, invalid arguments); the best point so far stands
};

// The best point a local search found.
struct LocalSearchResult {
  std::vector<double> best;  // variables of the lowest cost evaluated
  double bestCost = 0.0;     // its cost
  int evaluations = 0;       // evaluations of the cost made
  LocalSearchOutcome outcome = LocalSearchOutcome::kConverged;
};

// The function minimised: the cost of one point of the variables.
using CostFunction = std::function<double(const std::vector<double>&)>;

// Minimises cost from start within lower .. upper (one bound per variable), with initialStep the
// first step size of each variable. interrupted, when given, is asked before every evaluation; once
// it returns true the search stops with the best point so far. Deterministic: the same inputs give
// the same sequence of evaluations. With one variable BOBYQA (which needs two) is replaced by Subplex.
LocalSearchResult MinimiseLocally(const CostFunction& cost, const std::vector<double>& start,
                                  const std::vector<double>& lower, const std::vector<double>& upper,
                                  const std::vector<double>& initialStep, const LocalSearchSettings& settings,
                                  const std::function<bool()>& interrupted = {});

// The name of an algorithm as reports print it ("BOBYQA", "Subplex").
const char* LocalAlgorithmName(LocalAlgorithm algorithm);

}  // namespace korvane::design
