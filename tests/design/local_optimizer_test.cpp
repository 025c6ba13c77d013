// The NLopt local search wrapper: convergence, bounds, determinism, interruption.
#include "design/local_optimizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace korvane::design;

// A curved valley with its minimum 0 at (1, 2, ..., n).
double Valley(const std::vector<double>& x) {
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    // The minimum of variable i lies at i + 1, and the weight 1 + i gives each variable a
    // different curvature.
    const double d = x[i] - (i + 1.0);
    sum += d * d * (1.0 + i);
    // Couples neighbours without moving the minimum: the term vanishes when they differ by exactly
    // 1, as they do at (1, 2, ..., n).
    if (i > 0) sum += 0.5 * (x[i] - x[i - 1] - 1.0) * (x[i] - x[i - 1] - 1.0);
  }
  return sum;
}

TEST(LocalOptimizer, BothAlgorithmsFindTheMinimumWithinBounds) {
  for (LocalAlgorithm algorithm : {LocalAlgorithm::kBobyqa, LocalAlgorithm::kSubplex}) {
    for (std::size_t n : {1u, 2u, 5u}) {
      LocalSearchSettings settings;
      settings.algorithm = algorithm;
      settings.maxEvaluations = 5000;
      settings.relativeStepTolerance = 1e-10;
      const std::vector<double> start(n, 0.5), lower(n, -10.0), upper(n, 10.0), step(n, 0.3);
      const LocalSearchResult result = MinimiseLocally(Valley, start, lower, upper, step, settings);
      ASSERT_EQ(result.best.size(), n);
      EXPECT_LT(result.bestCost, 1e-10) << LocalAlgorithmName(algorithm) << " n = " << n;
      // Exact equality is meant: the reported cost must be the very value the function gave at the
      // reported point, not one from another evaluation.
      EXPECT_EQ(result.bestCost, Valley(result.best));
      EXPECT_GT(result.evaluations, 0);
      // The search must end by its step tolerance, not by running out of its 5000 evaluations.
      EXPECT_EQ(result.outcome, LocalSearchOutcome::kConverged);
    }
  }
}

TEST(LocalOptimizer, StaysWithinBoundsAndStopsAtTheStopCost) {
  LocalSearchSettings settings;
  settings.stopCost = 1e-3;
  // Holds the coordinates of all evaluated points in one flat list, so the loop below compares
  // them with the overall range of the bounds, -1 to 2.5.
  std::vector<double> seen;
  auto cost = [&](const std::vector<double>& x) {
    for (double v : x) seen.push_back(v);
    return Valley(x);
  };
  const LocalSearchResult result =
      MinimiseLocally(cost, {0.0, 0.0, 0.0}, {-1.0, -1.0, -1.0}, {1.5, 1.5, 2.5}, {0.2, 0.2, 0.2}, settings);
  for (double v : seen) {
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 2.5);
  }
  // The minimum (1, 2, 3) is outside: the search ends on the bounds with a positive cost.
  EXPECT_GT(result.bestCost, settings.stopCost);
  // With the other two variables held at 1.5 and 2.5, the coupling term pulls the first from 1
  // down to about 0.83, which is why the tolerance is as wide as 0.2.
  EXPECT_NEAR(result.best[0], 1.0, 0.2);

  // Here the minimum (1, 2) lies inside the bounds, so the stop cost can be reached.
  const LocalSearchResult reached = MinimiseLocally(Valley, {0.0, 0.0}, {-9, -9}, {9, 9}, {0.5, 0.5}, settings);
  EXPECT_EQ(reached.outcome, LocalSearchOutcome::kStopCostReached);
  EXPECT_LE(reached.bestCost, settings.stopCost);
}

TEST(LocalOptimizer, SameInputsGiveTheSameEvaluations) {
  for (LocalAlgorithm algorithm : {LocalAlgorithm::kBobyqa, LocalAlgorithm::kSubplex}) {
    LocalSearchSettings settings;
    settings.algorithm = algorithm;
    std::vector<std::vector<double>> first, second;
    // Returns a cost function that appends each point to the given log. It holds the log by
    // reference, so the log must outlive the search.
    auto recordInto = [](std::vector<std::vector<double>>& log) {
      return [&log](const std::vector<double>& x) {
        log.push_back(x);
        return Valley(x);
      };
    };
    MinimiseLocally(recordInto(first), {0, 0, 0, 0}, {-5, -5, -5, -5}, {5, 5, 5, 5}, {1, 1, 1, 1}, settings);
    MinimiseLocally(recordInto(second), {0, 0, 0, 0}, {-5, -5, -5, -5}, {5, 5, 5, 5}, {1, 1, 1, 1}, settings);
    // Compares the whole history: the number of points, their order and each coordinate exactly.
    EXPECT_EQ(first, second) << LocalAlgorithmName(algorithm);
  }
}

TEST(LocalOptimizer, InterruptionKeepsTheBestPointSoFar) {
  int calls = 0;
  auto cost = [&](const std::vector<double>& x) {
    ++calls;
    return Valley(x);
  };
  // The predicate turns true once the twelfth evaluation is done, so a thirteenth must not start,
  // and the search's own count must agree with the one kept here.
  const LocalSearchResult result =
      MinimiseLocally(cost, {0, 0, 0}, {-5, -5, -5}, {5, 5, 5}, {1, 1, 1}, {}, [&] { return calls >= 12; });
  EXPECT_EQ(result.outcome, LocalSearchOutcome::kInterrupted);
  EXPECT_EQ(result.evaluations, 12);
  EXPECT_EQ(calls, 12);
  // The start costs 1 + 8 + 27 from the three squares and 0.5 + 0.5 from the coupling, 37 in all;
  // the best point may not be worse.
  EXPECT_LE(result.bestCost, Valley({0, 0, 0}));
  EXPECT_EQ(result.bestCost, Valley(result.best));
}

TEST(LocalOptimizer, CostsThatCannotBeFormedAreNotTakenUp) {
  // NaN above x0 = 2: the search must still settle below it, on the finite side.
  auto cost = [](const std::vector<double>& x) {
    // Without the NaN region the minimum would be 0 at (3, 0). The lowest finite cost is 1 at (2,
    // 0), right on the border, so the search is drawn towards the values it must reject.
    return x[0] > 2.0 ? std::nan("") : (x[0] - 3) * (x[0] - 3) + x[1] * x[1];
  };
  const LocalSearchResult result = MinimiseLocally(cost, {0, 1}, {-5, -5}, {5, 5}, {1, 1}, {});
  EXPECT_TRUE(std::isfinite(result.bestCost));
  EXPECT_LE(result.best[0], 2.0);
  EXPECT_GT(result.best[0], 1.5);
}

}  // namespace
