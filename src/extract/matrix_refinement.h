#pragma once

#include <Eigen/Dense>

#include "extract/rational_model.h"

namespace korvane::extract {

// An in-line coupling matrix fitted to samples with the port loading and a uniform dissipation.
struct RefinedMatrix {
  Eigen::MatrixXd matrix;        // main line and diagonal; the rest zero
  Eigen::MatrixXd uncertainty;   // standard error of each fitted entry (zero elsewhere)
  double dissipation = 0.0;      // d = 1 / (FBW Qu), >= 0
  double dissipationError = 0.0; // its standard error
  PortLoading loading;
  double rmsError = 0.0;  // of the model against the samples, S11, S21 and S22 together
  int iterations = 0;
};

// Levenberg-Marquardt least squares of S11, S21 and S22 of the in-line model (couplings M(k, k + 1),
// resonator offsets M(k, k), dissipation, and each port's phase and delay) against the samples, from
// start (its main line and diagonal), startDissipation and startLoading. Derivatives are analytic: for
// the network inverse G, dG = -G dA G.
RefinedMatrix RefineInlineMatrix(const NormalisedSamples& samples, const Eigen::MatrixXd& start, double startDissipation,
                                 const PortLoading& startLoading);

}  // namespace korvane::extract
