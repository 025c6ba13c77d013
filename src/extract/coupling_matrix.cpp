/*
 * Computes the S-parameters of a coupled-resonator filter from its coupling matrix, and builds the
 * matrix of a Chebyshev design. A frequency is first mapped to the normalised omega; at that omega
 * two columns of the network's inverse are solved for, and the S-parameters are read from their
 * end entries.
 */
#include "extract/coupling_matrix.h"

#include <cmath>

#include "design/chebyshev_prototype.h"

namespace korvane::extract {

namespace {
constexpr std::complex<double> kJ{0.0, 1.0};
}  // namespace

NormalisedBand NormalisedBand::FromEdges(double lowerHz, double upperHz) {
  return {std::sqrt(lowerHz * upperHz), upperHz - lowerHz};
}

double NormalisedBand::OmegaAt(double frequencyHz) const {
  return centreHz / bandwidthHz * (frequencyHz / centreHz - centreHz / frequencyHz);
}

double NormalisedBand::FrequencyAt(double omega) const {
  const double w = omega * bandwidthHz / centreHz;  // x - 1 / x with x = f / f0
  // Takes the positive root of x * x - w * x - 1 = 0, as a frequency must be. For edges 9 and 16
  // the centre is 12 and the bandwidth 7, so omega 1 gives w = 7/12 and a frequency of 16.
  return centreHz * (w + std::sqrt(w * w + 4.0)) / 2.0;
}

void NetworkColumns(const Eigen::MatrixXd& matrix, double dissipation, double omega, Eigen::VectorXcd& source,
                    Eigen::VectorXcd& load) {
  const Eigen::Index size = matrix.rows();
  Eigen::MatrixXcd network = matrix.cast<std::complex<double>>();
  for (Eigen::Index k = 1; k + 1 < size; ++k) network(k, k) += omega - kJ * dissipation;
  network(0, 0) -= kJ;
  network(size - 1, size - 1) -= kJ;
  Eigen::MatrixXcd ends = Eigen::MatrixXcd::Zero(size, 2);
  ends(0, 0) = 1.0;
  ends(size - 1, 1) = 1.0;
  const Eigen::MatrixXcd columns = network.partialPivLu().solve(ends);
  source = columns.col(0);
  load = columns.col(1);
}

TwoPortValue CouplingResponse(const Eigen::MatrixXd& matrix, double dissipation, double omega) {
  Eigen::VectorXcd source, load;
  NetworkColumns(matrix, dissipation, omega, source, load);
  const Eigen::Index last = matrix.rows() - 1;
  // load(0) is G(0, n + 1), which equals G(n + 1, 0) because the matrix is symmetric.
  return {1.0 + 2.0 * kJ * source(0), -2.0 * kJ * load(0), 1.0 + 2.0 * kJ * load(last)};
}

Eigen::MatrixXd WithPositiveMainLine(const Eigen::MatrixXd& matrix) {
  Eigen::MatrixXd result = matrix;
  // Goes upwards because flipping k + 1 also flips its coupling to k + 2, which is tested next.
  // The diagonal entry is negated twice and keeps its sign.
  for (Eigen::Index k = 0; k + 1 < result.rows(); ++k) {
    if (result(k, k + 1) < 0.0) {
      result.row(k + 1) *= -1.0;
      result.col(k + 1) *= -1.0;
    }
  }
  return result;
}

Eigen::MatrixXd ChebyshevMatrix(int order, double returnLossDb) {
  const std::vector<double> couplings =
      design::MainLineCouplings(design::ChebyshevPrototype(order, design::RippleFromReturnLoss(returnLossDb)));
  Eigen::MatrixXd matrix = Eigen::MatrixXd::Zero(order + 2, order + 2);
  for (int k = 0; k <= order; ++k) matrix(k, k + 1) = matrix(k + 1, k) = couplings[static_cast<std::size_t>(k)];
  return matrix;
}

}  // namespace korvane::extract
