#include "post/signed_group_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The phase wrapped into -pi .. pi, as a results file holds it.
double Wrapped(double phase) { return std::remainder(phase, kTwoPi); }

TEST(SignedGroupDelay, ConstantDelayOnAnyGridAfterUnwrapping) {
  // A pure delay of 1.7 ns: phase -2 pi f tau, many turns over the grid, given wrapped.
  const double tau = 1.7;
  const std::vector<std::vector<double>> grids = {
      {9.0, 9.1, 9.2, 9.3, 9.4, 9.5},
      {9.0, 9.03, 9.2, 9.21, 9.4, 9.6, 9.65},
  };
  for (const std::vector<double>& f : grids) {
    std::vector<double> phase;
    for (const double x : f) phase.push_back(Wrapped(-kTwoPi * x * tau));
    const std::vector<double> delay = korvane::SignedGroupDelay(f, phase);
    ASSERT_EQ(delay.size(), f.size());
    for (const double d : delay) EXPECT_NEAR(d, tau, 1e-9);
  }
}

TEST(SignedGroupDelay, CentralInsideOneSidedAtTheEnds) {
  // phi = -2 pi a f^2: tau = 2 a f exactly from a central difference on a uniform grid; the ends give
  // the slope of their last step, 2 a (f0 + f1) / 2.
  const double a = 0.1;  // steps of the phase below pi, so none is taken for a wrap
  const std::vector<double> f = {1.0, 1.5, 2.0, 2.5};
  std::vector<double> phase;
  for (const double x : f) phase.push_back(-kTwoPi * a * x * x);
  const std::vector<double> delay = korvane::SignedGroupDelay(f, phase);
  EXPECT_NEAR(delay[0], a * (1.0 + 1.5), 1e-12);
  EXPECT_NEAR(delay[1], 2 * a * 1.5, 1e-12);
  EXPECT_NEAR(delay[2], 2 * a * 2.0, 1e-12);
  EXPECT_NEAR(delay[3], a * (2.0 + 2.5), 1e-12);
}

TEST(SignedGroupDelay, KeepsTheSignOfAnAdvance) {
  const std::vector<double> f = {10.0, 10.01, 10.02};
  const std::vector<double> phase = {0.1, 0.2, 0.3};  // rising phase: negative delay
  for (const double d : korvane::SignedGroupDelay(f, phase)) EXPECT_NEAR(d, -0.1 / (kTwoPi * 0.01), 1e-9);
}

TEST(SignedGroupDelay, DegenerateSweeps) {
  EXPECT_TRUE(korvane::SignedGroupDelay({}, {}).empty());
  EXPECT_EQ(korvane::SignedGroupDelay(std::vector<double>{10.0}, std::vector<double>{1.0}), std::vector<double>{0.0});
  // A repeated frequency gives 0 rather than a division by zero.
  const std::vector<double> delay =
      korvane::SignedGroupDelay(std::vector<double>{10.0, 10.0}, std::vector<double>{0.0, 1.0});
  EXPECT_EQ(delay, (std::vector<double>{0.0, 0.0}));
}

TEST(UnwrapPhase, RemovesJumpsAcrossPi) {
  const std::vector<double> wrapped = {3.0, -3.1, 3.05, -3.0};
  const std::vector<double> unwrapped = korvane::UnwrapPhase(wrapped);
  EXPECT_DOUBLE_EQ(unwrapped[0], 3.0);
  EXPECT_NEAR(unwrapped[1], -3.1 + kTwoPi, 1e-15);
  EXPECT_NEAR(unwrapped[2], 3.05, 1e-15);
  EXPECT_NEAR(unwrapped[3], -3.0 + kTwoPi, 1e-15);
}

}  // namespace
