#include "solver/junction_kernel.h"

#include <algorithm>
#include <cmath>

#include "solver/constants.h"

namespace korvane {

namespace {

// Counts beyond any ceiling of the analysis: an aperture far narrower than its guides asks for no
// more than this, so the rounding below cannot overflow.
constexpr double kLargestCount = 1e15;

// A ratio of widths rounded up to a count, where a ratio within rounding of a whole number counts
// as that number (two equal widths give exactly the basis count).
long long CeilingOf(double value) {
  if (!(value < kLargestCount)) return static_cast<long long>(kLargestCount);
  const double nearest = std::round(value);
  if (std::fabs(value - nearest) <= 1e-9 * std::max(1.0, std::fabs(value))) return static_cast<long long>(nearest);
  return static_cast<long long>(std::ceil(value));
}

}  // namespace

JunctionAperture ApertureOf(double a0, double a1, double offset) {
  // The same edges and the same whole-side tests as the static matrix of the junction.
  const double e1 = offset + a1;
  const double lo = offset > 0.0 ? offset : 0.0;
  const double hi = e1 >= a0 ? a0 : e1;
  JunctionAperture aperture;
  aperture.low = lo;
  aperture.width = hi - lo;
  aperture.narrowerThanBoth = aperture.width > 0.0 && !(std::fabs(aperture.width - a0) < kEqualityTolerance) &&
                              !(std::fabs(aperture.width - a1) < kEqualityTolerance);
  return aperture;
}

long long RuleKernelCount(int basisCount, bool oddModeNumbers, double a0, double a1, double offset) {
  return WindowRuleKernelCount(basisCount, oddModeNumbers, std::max(a0, a1), ApertureOf(a0, a1, offset).width);
}

long long WindowRuleKernelCount(int basisCount, bool oddModeNumbers, double widestGuide, double windowWidth) {
  const double ratio = widestGuide / windowWidth;
  if (basisCount < 1) return 1;
  // Mode number m(K - 1) >= m(B - 1) * ratio, with m(k) = k + 1 or 2k + 1.
  const double highestBasis = oddModeNumbers ? 2.0 * basisCount - 1.0 : static_cast<double>(basisCount);
  const long long needed = CeilingOf(highestBasis * ratio);
  return oddModeNumbers ? (needed + 2) / 2 : needed;
}

long long SingularKernelBound(int basisCount, double a0, double a1, double offset) {
  const JunctionAperture aperture = ApertureOf(a0, a1, offset);
  if (!aperture.narrowerThanBoth) return 0;
  return WindowSingularKernelBound(basisCount, std::min(a0, a1), aperture.width);
}

long long WindowSingularKernelBound(int basisCount, double narrowerGuide, double windowWidth) {
  return CeilingOf(basisCount * (narrowerGuide / windowWidth));
}

}  // namespace korvane
