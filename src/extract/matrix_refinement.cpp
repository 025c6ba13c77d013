/*
 * Fits an in-line coupling matrix, a uniform dissipation and the phase of both port lines to
 * sampled S-parameters by damped least squares. All unknowns live in one vector whose positions
 * Layout defines; Residuals turns that vector into a cost and, on request, the normal equations.
 * The refinement packs the start values, settles the sign of S21, then iterates. The normal matrix
 * left from the last accepted point also yields the standard errors.
 */
#include "extract/matrix_refinement.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace korvane::extract {

namespace {

using Complex = std::complex<double>;
constexpr Complex kJ{0.0, 1.0};
constexpr int kMaxIterations = 60;

// The fitted values: couplings (k, k + 1), k = 0 .. n; offsets (k, k), k = 1 .. n; dissipation; phase,
// delay and curvature of port 1, then of port 2.
struct Layout {
  // For n = 4 the couplings take 0 to 4, the offsets 5 to 8, dissipation 9 and the port terms 10
  // to 15, 16 values in all. Residuals and the refinement share these positions, so a new unknown
  // must be added here first.
  int n = 0;
  int Couplings() const { return n + 1; }
  int Offset(int k) const { return n + k; }  // k = 1 .. n
  int Dissipation() const { return 2 * n + 1; }
  int Loading() const { return 2 * n + 2; }
  int Count() const { return 2 * n + 8; }
};

// Each coupling is written to both halves to keep the matrix symmetric. The same mapping lays out
// the standard errors, so every error lands at the place of its value.
Eigen::MatrixXd MatrixOf(const Layout& layout, const Eigen::VectorXd& x) {
  const int n = layout.n;
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n + 2, n + 2);
  for (int k = 0; k <= n; ++k) m(k, k + 1) = m(k + 1, k) = x(k);
  for (int k = 1; k <= n; ++k) m(k, k) = x(layout.Offset(k));
  return m;
}

// Residuals (real and imaginary parts of model - sample for S11, S21, S22 at each point) and, when
// jacobian is given, their derivatives.
double Residuals(const Layout& layout, const NormalisedSamples& samples, const Eigen::VectorXd& x,
                 Eigen::MatrixXd* normal, Eigen::VectorXd* gradient) {
  const int n = layout.n;
  const int count = layout.Count();
  const Eigen::MatrixXd m = MatrixOf(layout, x);
  const double d = x(layout.Dissipation());
  const int l = layout.Loading();
  // normal and gradient go together: both are given, or both are null and only the cost is
  // computed.
  if (normal) normal->setZero(count, count), gradient->setZero(count);
  double cost = 0.0;
  Eigen::VectorXcd g0, gl;
  Eigen::MatrixXcd rows(3, count);
  for (std::size_t i = 0; i < samples.omega.size(); ++i) {
    const double w = samples.omega[i], t = samples.offset[i], t2 = t * t;
    NetworkColumns(m, d, w, g0, gl);
    // Each port line turns the phase by phase + delay t + curvature t^2. A reflection passes its
    // own line twice and S21 passes each line once, which gives the factors p1^2, p1 p2 and p2^2.
    const Complex p1 = std::exp(-kJ * (x(l) + x(l + 1) * t + x(l + 2) * t2));
    const Complex p2 = std::exp(-kJ * (x(l + 3) + x(l + 4) * t + x(l + 5) * t2));
    const Complex f11 = p1 * p1, f21 = p1 * p2, f22 = p2 * p2;
    const Complex s11 = (1.0 + 2.0 * kJ * g0(0)) * f11, s21 = -2.0 * kJ * gl(0) * f21,
                  s22 = (1.0 + 2.0 * kJ * gl(n + 1)) * f22;
    const Complex r[3] = {s11 - samples.values[i].s11, s21 - samples.values[i].s21, s22 - samples.values[i].s22};
    // std::norm is the squared magnitude, so a residual of 3 + 4j adds 25.
    for (const Complex& v : r) cost += std::norm(v);
    if (!normal) continue;
    rows.setZero();
    for (int k = 0; k <= n; ++k) {  // coupling (k, k + 1)
      // A coupling stands at (k, k + 1) and (k + 1, k), so two products arise. In the reflections
      // they are equal, which turns the factor 2 into 4.
      rows(0, k) = -4.0 * kJ * g0(k) * g0(k + 1) * f11;
      rows(1, k) = 2.0 * kJ * (gl(k) * g0(k + 1) + gl(k + 1) * g0(k)) * f21;
      rows(2, k) = -4.0 * kJ * gl(k) * gl(k + 1) * f22;
    }
    Complex d11 = 0.0, d21 = 0.0, d22 = 0.0;
    for (int k = 1; k <= n; ++k) {
      rows(0, layout.Offset(k)) = -2.0 * kJ * g0(k) * g0(k) * f11;
      rows(1, layout.Offset(k)) = 2.0 * kJ * gl(k) * g0(k) * f21;
      rows(2, layout.Offset(k)) = -2.0 * kJ * gl(k) * gl(k) * f22;
      // One dissipation acts on all resonators, so its derivative sums over their diagonal terms;
      // source and load are left out.
      d11 += g0(k) * g0(k), d21 += gl(k) * g0(k), d22 += gl(k) * gl(k);
    }
    rows(0, layout.Dissipation()) = -2.0 * d11 * f11;
    rows(1, layout.Dissipation()) = 2.0 * d21 * f21;
    rows(2, layout.Dissipation()) = -2.0 * d22 * f22;
    const double powers[3] = {1.0, t, t2};
    for (int p = 0; p < 3; ++p) {
      rows(0, l + p) = -2.0 * kJ * powers[p] * s11;
      // S21 holds each line once, so both ports share the derivative -j, half the factor of the
      // reflections.
      rows(1, l + p) = rows(1, l + 3 + p) = -kJ * powers[p] * s21;
      rows(2, l + 3 + p) = -2.0 * kJ * powers[p] * s22;
    }
    // Real least squares on real and imaginary parts: J^T J = Re(J^H J), J^T r = Re(J^H r).
    normal->noalias() += (rows.adjoint() * rows).real();
    for (int e = 0; e < 3; ++e) gradient->noalias() += (rows.row(e).adjoint() * r[e]).real();
  }
  return cost;
}

}  // namespace

RefinedMatrix RefineInlineMatrix(const NormalisedSamples& samples, const Eigen::MatrixXd& start, double startDissipation,
                                 const PortLoading& startLoading) {
  Layout layout;
  layout.n = static_cast<int>(start.rows()) - 2;
  const int n = layout.n;
  Eigen::VectorXd x(layout.Count());
  for (int k = 0; k <= n; ++k) x(k) = start(k, k + 1);
  for (int k = 1; k <= n; ++k) x(layout.Offset(k)) = start(k, k);
  // Dissipation is held at zero or above here and after each step, since a negative value would
  // describe gain.
  x(layout.Dissipation()) = std::max(startDissipation, 0.0);
  const int l = layout.Loading();
  for (int port = 0; port < 2; ++port) {
    const LinePhase& line = port == 0 ? startLoading.port1 : startLoading.port2;
    x(l + 3 * port) = line.phase, x(l + 3 * port + 1) = line.delay, x(l + 3 * port + 2) = line.curvature;
  }

  // The phases are known from the reflections to within pi at each port: the sign of S21 picks port 2's.
  Eigen::VectorXd turned = x;
  // A turn by pi flips the sign of p2. S22 contains p2 squared and does not change, so the
  // comparison is decided by S21.
  turned(l + 3) += std::numbers::pi;
  if (Residuals(layout, samples, turned, nullptr, nullptr) < Residuals(layout, samples, x, nullptr, nullptr)) x = turned;

  Eigen::MatrixXd normal;
  Eigen::VectorXd gradient;
  double cost = Residuals(layout, samples, x, &normal, &gradient);
  double lambda = 1e-3;
  RefinedMatrix result;
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    result.iterations = iteration + 1;
    Eigen::MatrixXd damped = normal;
    // Scaling the diagonal, instead of adding a constant, damps each unknown in proportion to its
    // own curvature, as couplings and phases differ in scale.
    for (int k = 0; k < layout.Count(); ++k) damped(k, k) *= 1.0 + lambda;
    const Eigen::VectorXd step = damped.ldlt().solve(-gradient);
    Eigen::VectorXd trial = x + step;
    trial(layout.Dissipation()) = std::max(trial(layout.Dissipation()), 0.0);
    const double trialCost = Residuals(layout, samples, trial, nullptr, nullptr);
    // A NaN cost fails this test and counts as a rejected step.
    if (std::isfinite(trialCost) && trialCost < cost) {
      // Judged before cost is overwritten; the final small improvement is still taken.
      const bool settled = cost - trialCost < 1e-14 * cost || step.norm() < 1e-12;
      x = trial;
      // Derivatives are renewed only at an accepted point. After a rejection they still belong to
      // x, and just lambda changes.
      cost = Residuals(layout, samples, x, &normal, &gradient);
      lambda = std::max(lambda / 10.0, 1e-12);
      if (settled) break;
    } else {
      lambda *= 10.0;
      // A start that never improves ends here after about 15 rejections, long before
      // kMaxIterations.
      if (lambda > 1e12) break;
    }
  }
  result.matrix = MatrixOf(layout, x);
  result.dissipation = x(layout.Dissipation());
  result.loading = {{x(l), x(l + 1), x(l + 2)}, {x(l + 3), x(l + 4), x(l + 5)}};
  const double points = static_cast<double>(samples.omega.size());
  // Each point gives three complex residuals, so the sample set must not be empty.
  result.rmsError = std::sqrt(cost / (3.0 * points));
  // Standard errors: the residual variance times the diagonal of (J^T J)^-1.
  const double variance = cost / std::max(6.0 * points - layout.Count(), 1.0);
  const Eigen::MatrixXd covariance = normal.ldlt().solve(Eigen::MatrixXd::Identity(layout.Count(), layout.Count()));
  // Rounding can leave a tiny negative variance, which is cut to zero before the root.
  const Eigen::VectorXd errors = (variance * covariance.diagonal()).cwiseMax(0.0).cwiseSqrt();
  result.uncertainty = MatrixOf(layout, errors);
  result.dissipationError = errors(layout.Dissipation());
  return result;
}

}  // namespace korvane::extract
