/*
 * Fits one barycentric rational model to several sampled functions and evaluates it. Each pass of
 * Fit finds the worst sample, makes it a support point, solves for new weights and re-evaluates
 * the model at the samples, using the same Evaluate that callers use. A copy of the best model so
 * far is kept, because an added support point can make the error grow. Sample abscissas must be
 * distinct, since their differences are divisors.
 */
#include "analysis/rational_model.h"

#include <Eigen/Dense>
#include <Eigen/SVD>
#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane {

namespace {

using Cplx = std::complex<double>;

// The right singular vector of the smallest singular value of L (rows x m, any shape).
Eigen::VectorXcd SmallestRightSingularVector(const Eigen::MatrixXcd& loewner) {
  const Eigen::Index m = loewner.cols();
  if (loewner.rows() > m) {
    // Tall: the right singular vectors of L are those of the triangle R of L = QR, a small matrix.
    const Eigen::HouseholderQR<Eigen::MatrixXcd> qr(loewner);
    // matrixQR packs the Householder vectors below the diagonal, and the triangular view drops
    // them. Q preserves norms, so L v and R v have the same length for each v.
    const Eigen::MatrixXcd r = qr.matrixQR().topRows(m).triangularView<Eigen::Upper>();
    const Eigen::JacobiSVD<Eigen::MatrixXcd> svd(r, Eigen::ComputeFullV);
    return svd.matrixV().col(m - 1);
  }
  // Singular values come in decreasing order, so the last column is the one wanted. The full V is
  // needed when L has fewer rows than columns: its last column then lies in the null space of L.
  const Eigen::JacobiSVD<Eigen::MatrixXcd> svd(loewner, Eigen::ComputeFullV);
  return svd.matrixV().col(m - 1);
}

}  // namespace

RationalModel RationalModel::Fit(const RationalSamples& samples, double tolerance, int maxSupport) {
  RationalModel model;
  const int components = samples.components;
  const auto count = static_cast<Eigen::Index>(samples.x.size());
  model.components_ = components;
  model.constant_.assign(static_cast<std::size_t>(components), Cplx{});
  if (count == 0 || components <= 0) return model;
  const auto value = [&](Eigen::Index i, int j) { return samples.values[static_cast<std::size_t>(i * components + j)]; };
  const auto scale = [&](Eigen::Index i, int j) { return samples.scales[static_cast<std::size_t>(i * components + j)]; };

  // The approximant at every sample, starting from the mean of each function.
  std::vector<Cplx> approximant(samples.values.size());
  for (int j = 0; j < components; ++j) {
    Cplx mean{};
    for (Eigen::Index i = 0; i < count; ++i) mean += value(i, j);
    mean /= static_cast<double>(count);
    model.constant_[static_cast<std::size_t>(j)] = mean;
    for (Eigen::Index i = 0; i < count; ++i) approximant[static_cast<std::size_t>(i * components + j)] = mean;
  }
  std::vector<bool> isSupport(static_cast<std::size_t>(count), false);
  std::vector<Eigen::Index> support;
  RationalModel best = model;
  best.fitError_ = std::numeric_limits<double>::infinity();
  // count is at least 1 here, which keeps the clamp range valid; a maxSupport of 0 still allows
  // one support point.
  const int limit = std::clamp(maxSupport, 1, static_cast<int>(count));

  for (;;) {
    // The largest scaled residual, and where it is.
    double worst = 0.0;
    Eigen::Index worstAt = -1;
    for (Eigen::Index i = 0; i < count; ++i) {
      if (isSupport[static_cast<std::size_t>(i)]) continue;
      double e = 0.0;
      for (int j = 0; j < components; ++j) {
        const Cplx d = value(i, j) - approximant[static_cast<std::size_t>(i * components + j)];
        const double scaled = std::abs(d) / scale(i, j);
        // A non-finite residual, as from a vanishing denominator, counts as infinite, so a NaN
        // cannot be lost in the comparisons.
        e = std::isfinite(scaled) ? std::max(e, scaled) : std::numeric_limits<double>::infinity();
      }
      // The first free sample is accepted even at zero error, so worstAt stays -1 only when all
      // samples are support points.
      if (worstAt < 0 || e > worst) {
        worst = e;
        worstAt = i;
      }
    }
    model.fitError_ = worstAt < 0 ? 0.0 : worst;
    if (model.fitError_ < best.fitError_) best = model;
    if (model.fitError_ <= tolerance || static_cast<int>(support.size()) >= limit || worstAt < 0) break;

    support.push_back(worstAt);
    isSupport[static_cast<std::size_t>(worstAt)] = true;
    const auto m = static_cast<Eigen::Index>(support.size());
    std::vector<Eigen::Index> rest;
    for (Eigen::Index i = 0; i < count; ++i) {
      if (!isSupport[static_cast<std::size_t>(i)]) rest.push_back(i);
    }
    // Loewner rows (f_ij - f_kj) / (x_i - z_k), each divided by the scale of f_ij.
    Eigen::MatrixXcd loewner(static_cast<Eigen::Index>(rest.size()) * components, m);
    for (std::size_t r = 0; r < rest.size(); ++r) {
      const Eigen::Index i = rest[r];
      for (int j = 0; j < components; ++j) {
        const Eigen::Index row = static_cast<Eigen::Index>(r) * components + j;
        for (Eigen::Index k = 0; k < m; ++k) {
          // A row times the weights is the residual multiplied by the model's denominator, which
          // is linear in the weights; the unit norm of the singular vector rules out all-zero
          // weights. Values 2 at x = 1 and 6 at z = 3 give (2 - 6) / (1 - 3) = 2 before scaling.
          loewner(row, k) = (value(i, j) - value(support[static_cast<std::size_t>(k)], j)) /
                            ((samples.x[static_cast<std::size_t>(i)] - samples.x[static_cast<std::size_t>(support[static_cast<std::size_t>(k)])]) *
                             scale(i, j));
        }
      }
    }
    Eigen::VectorXcd weights = Eigen::VectorXcd::Ones(m);
    // With no samples left there are no rows to solve. Equal weights still interpolate the support
    // points, and the next pass ends with error 0.
    if (!rest.empty()) weights = SmallestRightSingularVector(loewner);

    model.support_.clear();
    model.weights_.clear();
    model.supportValues_.clear();
    for (Eigen::Index k = 0; k < m; ++k) {
      const Eigen::Index s = support[static_cast<std::size_t>(k)];
      model.support_.push_back(samples.x[static_cast<std::size_t>(s)]);
      model.weights_.push_back(weights(k));
      for (int j = 0; j < components; ++j) model.supportValues_.push_back(value(s, j));
    }
    std::vector<Cplx> out(static_cast<std::size_t>(components));
    for (Eigen::Index i = 0; i < count; ++i) {
      model.Evaluate(samples.x[static_cast<std::size_t>(i)], out);
      for (int j = 0; j < components; ++j) approximant[static_cast<std::size_t>(i * components + j)] = out[static_cast<std::size_t>(j)];
    }
  }
  return model.fitError_ <= best.fitError_ ? model : best;
}

void RationalModel::Evaluate(double x, std::span<std::complex<double>> out) const {
  const auto components = static_cast<std::size_t>(components_);
  if (support_.empty()) {
    std::copy(constant_.begin(), constant_.end(), out.begin());
    return;
  }
  std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(components), Cplx{});
  Cplx denominator{};
  for (std::size_t k = 0; k < support_.size(); ++k) {
    const double d = x - support_[k];
    // At a support point the formula would divide by zero, so the stored values replace the
    // partial sums.
    if (d == 0.0) {
      std::copy_n(supportValues_.begin() + static_cast<std::ptrdiff_t>(k * components), components, out.begin());
      return;
    }
    // Support points 0 and 2 with weights 1 and -1 and values 1 and 3 give c = 1 twice at x = 1,
    // hence 4 / 2 = 2. A common factor in the weights cancels.
    const Cplx c = weights_[k] / d;
    denominator += c;
    for (std::size_t j = 0; j < components; ++j) out[j] += c * supportValues_[k * components + j];
  }
  for (std::size_t j = 0; j < components; ++j) out[j] /= denominator;
}

}  // namespace korvane
