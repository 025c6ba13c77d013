#pragma once

#include <optional>
#include <span>

namespace korvane {

// A proportion's confidence interval, as fractions of 1.
struct ProportionInterval {
  double low = 0.0;
  double high = 0.0;
};

// The Wilson score interval of `successes` in `trials` at 95 % confidence (z = 1.959963984540054):
// (p + z^2/2n -+ z sqrt(p(1-p)/n + z^2/4n^2)) / (1 + z^2/n), p = successes / trials; 0 .. 1 without trials.
ProportionInterval WilsonInterval(long long successes, long long trials);

// The p-quantile (0 <= p <= 1) of values sorted in ascending order, interpolated linearly between order
// statistics: with h = (n - 1) p, x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]) (Hyndman and
// Fan's definition 7, the default of R and numpy). p = 0 gives the minimum, p = 1 the maximum, 1/2 the
// median. At least one value is needed.
double SortedQuantile(std::span<const double> sorted, double p);

// Pearson's correlation coefficient of x and y (same length), or nothing when fewer than two pairs are
// given or either set does not vary. Means and sums are taken in the order of the values.
std::optional<double> Correlation(std::span<const double> x, std::span<const double> y);

// Correlation of pairs given one at a time in two passes, the same pairs in the same order each time,
// so that they need not be kept: the same arithmetic, and so the same result, as Correlation.
class CorrelationPasses {
 public:
  void First(double x, double y);   // every pair, for the means
  void Second(double x, double y);  // every pair again, after the first pass, for the deviations
  std::optional<double> Result() const;

 private:
  long long n_ = 0;
  double x0_ = 0.0, y0_ = 0.0;
  bool xVaries_ = false, yVaries_ = false;
  double sumX_ = 0.0, sumY_ = 0.0;
  bool meansTaken_ = false;
  double meanX_ = 0.0, meanY_ = 0.0;
  double sxx_ = 0.0, syy_ = 0.0, sxy_ = 0.0;
};

}  // namespace korvane
