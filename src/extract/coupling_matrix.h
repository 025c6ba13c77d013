#pragma once

#include <complex>

#include <Eigen/Dense>

namespace korvane::extract {

// The band a coupling matrix is normalised to: centre f0 = sqrt(F1 F2), bandwidth F2 - F1, and the
// low-pass variable Omega = (f0 / BW) (f / f0 - f0 / f) of the band-pass mapping.
struct NormalisedBand {
  double centreHz = 0.0;
  double bandwidthHz = 0.0;

  static NormalisedBand FromEdges(double lowerHz, double upperHz);
  double OmegaAt(double frequencyHz) const;
  double FrequencyAt(double omega) const;  // the inverse of OmegaAt
  double Fractional() const { return bandwidthHz / centreHz; }
};

// The S-parameters of a 2-port at one point.
struct TwoPortValue {
  std::complex<double> s11, s21, s22;
};

// A coupling matrix of n resonators between source and load: (n + 2) x (n + 2), real symmetric, row 0
// the source, row n + 1 the load, normalised to a band. Resonator k (1 .. n) tunes to Omega = -M(k, k).
// The network is [Omega W - j R + M] with W the identity on the resonators and R the unit port
// terminations; dissipation d puts Omega - j d in place of Omega for every resonator (d = 1 / (FBW Qu)).
// S11 = 1 + 2j G(0, 0), S21 = -2j G(n + 1, 0), S22 = 1 + 2j G(n + 1, n + 1), G the inverse.
TwoPortValue CouplingResponse(const Eigen::MatrixXd& matrix, double dissipation, double omega);

// The same network's inverse at omega: its columns 0 and n + 1.
void NetworkColumns(const Eigen::MatrixXd& matrix, double dissipation, double omega, Eigen::VectorXcd& source,
                    Eigen::VectorXcd& load);

// The matrix with every coupling of the main line (k, k + 1) made non-negative by changing the signs of
// resonators and of the load, which leaves the response as it is but the sign of S21 (a phase of the
// port lines).
Eigen::MatrixXd WithPositiveMainLine(const Eigen::MatrixXd& matrix);

// The in-line matrix of the Chebyshev (equiripple) band-pass of order n with return loss returnLossDb at its
// ripple maxima: M(k, k + 1) = 1 / sqrt(g_k g_(k+1)) from the low-pass prototype, every resonator at f0.
Eigen::MatrixXd ChebyshevMatrix(int order, double returnLossDb);

}  // namespace korvane::extract
