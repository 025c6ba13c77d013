#pragma once

#include <vector>

#include "extract/coupling_matrix.h"
#include "extract/polynomial.h"

namespace korvane::extract {

// S-parameters sampled in the normalised variable, in ascending Omega.
struct NormalisedSamples {
  std::vector<double> omega;
  std::vector<double> offset;        // 2 (f - f0) / BW, the variable of the port lines' phases
  std::vector<TwoPortValue> values;  // S21 the mean of the file's S21 and S12
};

// The phase of a port's line at the offset t = 2 (f - f0) / BW: phase + delay t + curvature t^2 (a line
// of uniform delay has no curvature; a waveguide's dispersion gives it one).
struct LinePhase {
  double phase = 0.0, delay = 0.0, curvature = 0.0;
  double At(double offset) const { return phase + (delay + curvature * offset) * offset; }
};

// The phase loading of the port lines: the measured S11 is the filter's times exp(-2j theta1), S22 times
// exp(-2j theta2), S21 times exp(-j (theta1 + theta2)).
struct PortLoading {
  LinePhase port1, port2;
};

// The samples with the loading removed.
NormalisedSamples Deembedded(const NormalisedSamples& samples, const PortLoading& loading);

// A rational model of the filter's 2-port in s = j Omega with its port loading removed: S11 = F11 / E,
// S21 = P / E, S22 = F22 / E, E monic of the order's degree, lossless (the uniform dissipation found taken
// out: the lossy response is this one at s + dissipation).
struct RationalModel {
  Polynomial e, f11, f22, p;
  PortLoading loading;
  double dissipation = 0.0;
  double rmsError = 0.0;  // of the model against the samples, S11, S21 and S22 together
};

// The Cauchy method: E, F11, F22 and P (of degree zeroCount) by linear least squares on F - S E = 0 and
// P - S21 E = 0, reweighted by 1 / |E| of the previous solution (Sanathanan-Koerner); the delay of each
// port by a search on the fit of its reflection alone, the phases from the leading coefficients of F11
// and F22, the dissipation from the mean distance of the reflection zeros from the imaginary axis.
RationalModel FitRationalModel(const NormalisedSamples& samples, int order, int zeroCount);

}  // namespace korvane::extract
