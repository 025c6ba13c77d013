#pragma once

#include <span>
#include <vector>

namespace korvane {

// The phase (rad) made continuous: each value shifted by the multiple of 2 pi that brings it within
// pi of the value before it. The first value is kept as it is.
std::vector<double> UnwrapPhase(std::span<const double> phase);

// Signed group delay tau = -dphi/domega (ns) of a transmission sampled at strictly increasing
// frequencies (GHz) with its phase (rad, wrapped or not): the phase is unwrapped, then differentiated
// by central differences (phi[i+1] - phi[i-1]) / (omega[i+1] - omega[i-1]) inside the sweep and by
// one-sided differences at its two ends. A delay shows as a positive value; a single point, or a difference
// without a frequency step, gives 0.
// Unlike the group-delay file's |dphi / (2 pi df)| it keeps its sign and has a value at every point.
std::vector<double> SignedGroupDelay(std::span<const double> frequencyGHz, std::span<const double> phase);

// UnwrapPhase one value at a time, for a sequence too long to hold: Next gives what UnwrapPhase gives
// at the same place.
class PhaseUnwrapper {
 public:
  double Next(double phase);

 private:
  bool started_ = false;
  double previous_ = 0.0;
  double shift_ = 0.0;
};

// One difference of SignedGroupDelay: -(phiB - phiA) / (2 pi (fB - fA)) in ns from frequencies in GHz
// and unwrapped phases, 0 without a frequency step.
double PhaseSlope(double frequencyA, double phaseA, double frequencyB, double phaseB);

}  // namespace korvane
