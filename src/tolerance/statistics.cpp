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
  return {successes == 0 || low < 0.0 ? 0.0 : low, successes == trials || high > 1.0 ? 1.0 : high};
}

double SortedQuantile(std::span<const double> sorted, double p) {
  const std::size_t n = sorted.size();
  const double h = static_cast<double>(n - 1) * p;
  const double below = std::floor(h);
  const std::size_t i = static_cast<std::size_t>(below);
  if (i + 1 >= n) return sorted[n - 1];
  return sorted[i] + (h - below) * (sorted[i + 1] - sorted[i]);
}

std::optional<double> Correlation(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size() < y.size() ? x.size() : y.size();
  if (n < 2) return std::nullopt;
  bool xVaries = false, yVaries = false;
  for (std::size_t i = 1; i < n; ++i) {
    xVaries = xVaries || x[i] != x[0];
    yVaries = yVaries || y[i] != y[0];
  }
  if (!xVaries || !yVaries) return std::nullopt;
  double sumX = 0.0, sumY = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    sumX += x[i];
    sumY += y[i];
  }
  const double meanX = sumX / static_cast<double>(n);
  const double meanY = sumY / static_cast<double>(n);
  double sxx = 0.0, syy = 0.0, sxy = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = x[i] - meanX;
    const double dy = y[i] - meanY;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  if (!(sxx > 0.0) || !(syy > 0.0)) return std::nullopt;
  const double r = sxy / std::sqrt(sxx * syy);
  return r > 1.0 ? 1.0 : (r < -1.0 ? -1.0 : r);
}

}  // namespace korvane
