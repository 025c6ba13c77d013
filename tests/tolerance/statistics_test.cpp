/*
 * Pins the interval, quantile and correlation functions to values found independently: by hand,
 * from closed forms at the ends, or from sums. Degenerate input is covered too: no trials give the
 * whole range 0 to 1, and a correlation without spread gives no value.
 */
#include "tolerance/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using korvane::Correlation;
using korvane::ProportionInterval;
using korvane::SortedQuantile;
using korvane::WilsonInterval;

TEST(WilsonInterval, AgreesWithAHandComputedCase) {
  // 105 of 120: p = 0.875, z^2 / n = 3.8414588 / 120 = 0.0320122; centre (0.875 + 0.0160061) / 1.0320122
  // = 0.8633678; half 1.9599640 / 1.0320122 * sqrt(0.875 * 0.125 / 120 + 3.8414588 / 57600)
  // = 1.8991717 * 0.0312754 = 0.0593972: 0.8039706 to 0.9227650, printed 80.4 % to 92.3 %.
  const ProportionInterval interval = WilsonInterval(105, 120);
  EXPECT_NEAR(interval.low, 0.8039706, 2e-7);
  EXPECT_NEAR(interval.high, 0.9227650, 2e-7);
}

TEST(WilsonInterval, StaysWithinZeroAndOneAtTheEnds) {
  const ProportionInterval none = WilsonInterval(0, 50);
  // Exact equality: with no successes centre and half width are equal in theory, so a rounded
  // difference must not leave the bound slightly off 0.
  EXPECT_EQ(none.low, 0.0);
  EXPECT_NEAR(none.high, 3.841459 / (50 + 3.841459), 1e-6);  // z^2 / (n + z^2)
  const ProportionInterval all = WilsonInterval(50, 50);
  EXPECT_EQ(all.high, 1.0);
  EXPECT_NEAR(all.low, 50 / (50 + 3.841459), 1e-6);
  // Without trials the formula would divide by zero; the expected interval says nothing about the
  // proportion.
  const ProportionInterval empty = WilsonInterval(0, 0);
  EXPECT_EQ(empty.low, 0.0);
  EXPECT_EQ(empty.high, 1.0);
}

TEST(SortedQuantile, InterpolatesBetweenOrderStatistics) {
  // The position counts from 0 as h = q * (n - 1): for q = 0.05 and five values h = 0.2, so the
  // result is 1 + 0.2 * (2 - 1).
  const std::vector<double> values = {1.0, 2.0, 4.0, 8.0, 16.0};
  EXPECT_EQ(SortedQuantile(values, 0.0), 1.0);
  EXPECT_EQ(SortedQuantile(values, 1.0), 16.0);
  EXPECT_EQ(SortedQuantile(values, 0.5), 4.0);
  EXPECT_DOUBLE_EQ(SortedQuantile(values, 0.05), 1.2);   // h = 0.2
  EXPECT_DOUBLE_EQ(SortedQuantile(values, 0.95), 14.4);  // h = 3.8: 8 + 0.8 * 8
  const std::vector<double> one = {3.5};
  EXPECT_EQ(SortedQuantile(one, 0.95), 3.5);
  // An even count has no middle value: h = 0.5 * 3 = 1.5, halfway between 2 and 3.
  const std::vector<double> even = {1.0, 2.0, 3.0, 4.0};
  EXPECT_EQ(SortedQuantile(even, 0.5), 2.5);
}

TEST(Correlation, PerfectAndNone) {
  const std::vector<double> x = {1.0, 2.0, 3.0, 4.0};
  const std::vector<double> up = {3.0, 5.0, 7.0, 9.0};
  const std::vector<double> down = {-1.0, -2.0, -3.0, -4.0};
  const std::vector<double> flat = {2.0, 2.0, 2.0, 2.0};
  // The products with the deviations of x cancel: -1.5 + 0.5 - 0.5 + 1.5 = 0.
  const std::vector<double> even = {1.0, -1.0, -1.0, 1.0};
  EXPECT_DOUBLE_EQ(*Correlation(x, up), 1.0);
  EXPECT_DOUBLE_EQ(*Correlation(x, down), -1.0);
  EXPECT_NEAR(*Correlation(x, even), 0.0, 1e-15);
  // A constant series, like a single pair, has zero variance, so r would be 0 / 0.
  EXPECT_FALSE(Correlation(x, flat));
  EXPECT_FALSE(Correlation(std::vector<double>{1.0}, std::vector<double>{2.0}));
}

TEST(Correlation, AgreesWithTheDefinition) {
  const std::vector<double> x = {0.3, -1.2, 2.5, 0.7, -0.4, 1.1};
  const std::vector<double> y = {1.0, -0.5, 2.0, 0.1, 0.3, 0.4};
  // Pearson's r from the sums: (n Sxy - Sx Sy) / sqrt((n Sxx - Sx^2)(n Syy - Sy^2)).
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sx += x[i];
    sy += y[i];
    sxx += x[i] * x[i];
    syy += y[i] * y[i];
    sxy += x[i] * y[i];
  }
  const double n = 6.0;
  EXPECT_NEAR(*Correlation(x, y), (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy)), 1e-14);
}

}  // namespace
