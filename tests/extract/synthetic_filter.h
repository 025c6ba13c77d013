#pragma once

#include <cstdint>

#include <Eigen/Dense>

#include "extract/coupling_matrix.h"
#include "analysis/two_port_response.h"

namespace korvane::extract {

// A measured-looking 2-port of a known coupling matrix: its response over lowHz .. highHz at points
// points, behind port lines of a delay linear in frequency with a waveguide-like curvature, with complex
// Gaussian noise of rms noiseRms added to every S-parameter (a fixed seed).
struct SyntheticFilter {
  Eigen::MatrixXd matrix;
  double dissipation = 0.0;
  NormalisedBand band;
  double noiseRms = 0.0;
  std::uint64_t seed = 1;
  // The lines' phases at t = 2 (f - f0) / BW: phase + delay t + curvature t^2.
  double line1[3] = {0.7, 1.9, 0.003};
  double line2[3] = {-2.4, 3.1, 0.004};
};

TwoPortResponse SyntheticData(const SyntheticFilter& filter, double lowHz, double highHz, int points);

// The Chebyshev matrix of order n, 20 dB, with every coupling and resonator moved a little (seeded).
Eigen::MatrixXd DetunedChebyshev(int order, std::uint64_t seed);

}  // namespace korvane::extract
