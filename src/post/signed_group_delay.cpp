/*
 * Computes signed delay by unwrapping the whole phase sequence first and differencing it
 * afterwards, because a 2 pi jump left in the phase would show as a false spike in the delay.
 */
#include "post/signed_group_delay.h"

#include <cmath>
#include <cstddef>

#include "solver/constants.h"

namespace korvane {

double PhaseUnwrapper::Next(double phase) {
  if (!started_) {
    started_ = true;
    previous_ = phase;
    return phase;  // the first value as it is
  }
  // The step is between raw phases, so shift_ carries all turns so far. From 3.0 to -3.0 the step
  // is -6.0, which rounds to -1 turn; shift_ grows by 2 pi and the result is about 3.283.
  const double step = phase - previous_;
  // The number of whole turns that brings the step within -pi .. pi.
  shift_ -= 2.0 * kPi * std::round(step / (2.0 * kPi));
  previous_ = phase;
  return phase + shift_;
}

double PhaseSlope(double frequencyA, double phaseA, double frequencyB, double phaseB) {
  // -dphi / (2 pi df) with df in GHz gives nanoseconds.
  const double step = frequencyB - frequencyA;
  return step != 0.0 ? -(phaseB - phaseA) / (2.0 * kPi * step) : 0.0;
}

std::vector<double> UnwrapPhase(std::span<const double> phase) {
  std::vector<double> unwrapped;
  unwrapped.reserve(phase.size());
  PhaseUnwrapper unwrapper;
  for (const double value : phase) unwrapped.push_back(unwrapper.Next(value));
  return unwrapped;
}

std::vector<double> SignedGroupDelay(std::span<const double> frequencyGHz, std::span<const double> phase) {
  const std::size_t n = frequencyGHz.size() < phase.size() ? frequencyGHz.size() : phase.size();
  std::vector<double> delay(n, 0.0);
  // The differences at the two ends need two points; with exactly two, both get the same slope.
  if (n < 2) return delay;
  const std::vector<double> phi = UnwrapPhase(phase.first(n));
  const auto slope = [&](std::size_t a, std::size_t b) {
    return PhaseSlope(frequencyGHz[a], phi[a], frequencyGHz[b], phi[b]);
  };
  delay[0] = slope(0, 1);
  for (std::size_t i = 1; i + 1 < n; ++i) delay[i] = slope(i - 1, i + 1);
  delay[n - 1] = slope(n - 2, n - 1);
  return delay;
}

}  // namespace korvane
