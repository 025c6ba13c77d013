#pragma once

#include <complex>
#include <vector>

#include <Eigen/Dense>

#include "extract/rational_model.h"

namespace korvane::extract {

// The transversal coupling matrix of a lossless rational model: every resonator coupled to source and
// load only, at the eigenvalues of the port admittances. K(Omega) = j (S + I)(S - I)^-1 (its off-diagonal
// sign changed) is the ports' part of the network, real on the axis; its poles Omega_k (the roots of
// ((F11 - E)(F22 - E) - P^2) / E) give M(k, k) = -Omega_k and its rank-one residues the couplings.
Eigen::MatrixXd TransversalMatrix(const RationalModel& model);

// The poles of the port admittances (Omega_k, ascending) of the model.
std::vector<double> AdmittancePoles(const RationalModel& model);

// The folded canonical form of a transversal matrix by plane rotations of the resonators: the rows
// from the source and the columns from the load cleared alternately, outside in, leaving the main line
// and the cross couplings M(k, n + 1 - k). An all-pole response comes out in-line.
Eigen::MatrixXd FoldedMatrix(const Eigen::MatrixXd& transversal);

}  // namespace korvane::extract
