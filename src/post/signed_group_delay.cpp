#include "post/signed_group_delay.h"

#include <cmath>
#include <cstddef>

#include "solver/constants.h"

namespace korvane {

std::vector<double> UnwrapPhase(std::span<const double> phase) {
  std::vector<double> unwrapped(phase.begin(), phase.end());
  double shift = 0.0;
  for (std::size_t i = 1; i < phase.size(); ++i) {
    const double step = phase[i] - phase[i - 1];
    // The number of whole turns that brings the step within -pi .. pi.
    shift -= 2.0 * kPi * std::round(step / (2.0 * kPi));
    unwrapped[i] = phase[i] + shift;
  }
  return unwrapped;
}

std::vector<double> SignedGroupDelay(std::span<const double> frequencyGHz, std::span<const double> phase) {
  const std::size_t n = frequencyGHz.size() < phase.size() ? frequencyGHz.size() : phase.size();
  std::vector<double> delay(n, 0.0);
  if (n < 2) return delay;
  const std::vector<double> phi = UnwrapPhase(phase.first(n));
  // -dphi / (2 pi df) with df in GHz gives nanoseconds.
  const auto slope = [&](std::size_t a, std::size_t b) {
    const double step = frequencyGHz[b] - frequencyGHz[a];
    return step != 0.0 ? -(phi[b] - phi[a]) / (2.0 * kPi * step) : 0.0;
  };
  delay[0] = slope(0, 1);
  for (std::size_t i = 1; i + 1 < n; ++i) delay[i] = slope(i - 1, i + 1);
  delay[n - 1] = slope(n - 2, n - 1);
  return delay;
}

}  // namespace korvane
