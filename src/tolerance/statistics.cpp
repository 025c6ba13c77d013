/*
 * Holds the numerical routines for proportions, quantiles and correlations. Correlation runs
 * CorrelationPasses over two spans, so stored and streamed pairs go through the same arithmetic; a
 * streaming caller must finish the First pass before it begins Second.
 */
#include "tolerance/statistics.h"

#include <cmath>
#include <cstddef>

namespace korvane {

ProportionInterval WilsonInterval(long long successes, long long trials) {
  if (trials <= 0) return {0.0, 1.0};
  constexpr double z = 1.959963984540054;  // the normal quantile at 0.975
  const double n = static_cast<double>(trials);
  const double p = static_cast<double>(successes) / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  // The interval always holds p; rounding must not push an end past 0 or 1.
  const double low = centre - half;
  const double high = centre + half;
  // With no successes centre and half are equal in exact arithmetic, so rounding could leave a
  // tiny positive low; testing the counts gives exactly 0, and exactly 1 when successes equals
  // trials.
  return {successes == 0 || low < 0.0 ? 0.0 : low, successes == trials || high > 1.0 ? 1.0 : high};
}

// For 10, 20, 30, 40 and p = 0.95, h is 2.85, so the result is 30 + 0.85 * 10 = 38.5. An empty
// span is not allowed: n - 1 is unsigned and would wrap.
double SortedQuantile(std::span<const double> sorted, double p) {
  const std::size_t n = sorted.size();
  const double h = static_cast<double>(n - 1) * p;
  const double below = std::floor(h);
  const std::size_t i = static_cast<std::size_t>(below);
  // At p = 1 there is no next value to interpolate towards.
  if (i + 1 >= n) return sorted[n - 1];
  return sorted[i] + (h - below) * (sorted[i + 1] - sorted[i]);
}

void CorrelationPasses::First(double x, double y) {
  if (n_ == 0) {
    x0_ = x;
    y0_ = y;
  }
  // Variation is found by exact comparison with the first pair, because a rounded mean can give
  // equal values small non-zero deviations.
  xVaries_ = xVaries_ || x != x0_;
  yVaries_ = yVaries_ || y != y0_;
  sumX_ += x;
  sumY_ += y;
  ++n_;
}

void CorrelationPasses::Second(double x, double y) {
  // The means are frozen at the first call; pairs passed to First after that no longer change
  // them.
  if (!meansTaken_) {
    meanX_ = sumX_ / static_cast<double>(n_);
    meanY_ = sumY_ / static_cast<double>(n_);
    meansTaken_ = true;
  }
  const double dx = x - meanX_;
  const double dy = y - meanY_;
  sxx_ += dx * dx;
  syy_ += dy * dy;
  sxy_ += dx * dy;
}

std::optional<double> CorrelationPasses::Result() const {
  if (n_ < 2 || !xVaries_ || !yVaries_) return std::nullopt;
  // Squares of very small deviations can underflow to zero although the values vary; the negated
  // comparisons also turn away NaN.
  if (!(sxx_ > 0.0) || !(syy_ > 0.0)) return std::nullopt;
  const double r = sxy_ / std::sqrt(sxx_ * syy_);
  return r > 1.0 ? 1.0 : (r < -1.0 ? -1.0 : r);
}

std::optional<double> Correlation(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size() < y.size() ? x.size() : y.size();
  CorrelationPasses passes;
  for (std::size_t i = 0; i < n; ++i) passes.First(x[i], y[i]);
  if (n < 2) return std::nullopt;
  for (std::size_t i = 0; i < n; ++i) passes.Second(x[i], y[i]);
  return passes.Result();
}

}  // namespace korvane
