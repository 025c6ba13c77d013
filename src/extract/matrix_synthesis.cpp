#include "extract/matrix_synthesis.h"

#include <algorithm>
#include <cmath>

namespace korvane::extract {

namespace {

using Complex = std::complex<double>;
constexpr Complex kJ{0.0, 1.0};

// The polynomial (F11 - E)(F22 - E) - P^2 / E: the admittance poles in s.
Polynomial PoleQuotient(const RationalModel& m) {
  const Polynomial a = Sum(m.f11, m.e, -1.0), b = Sum(m.f22, m.e, -1.0);
  return Quotient(Sum(Product(a, b), Product(m.p, m.p), -1.0), m.e);
}

// Rotation of resonators p and q applied on both sides: rows and columns p' = c p + s q, q' = -s p + c q.
void Rotate(Eigen::MatrixXd& m, Eigen::Index p, Eigen::Index q, double c, double s) {
  const Eigen::VectorXd rowP = m.row(p), rowQ = m.row(q);
  m.row(p) = c * rowP + s * rowQ;
  m.row(q) = -s * rowP + c * rowQ;
  const Eigen::VectorXd colP = m.col(p), colQ = m.col(q);
  m.col(p) = c * colP + s * colQ;
  m.col(q) = -s * colP + c * colQ;
}

// Clears m(i, q) by the rotation of p and q (i outside them), keeping m(i, p).
void ClearInto(Eigen::MatrixXd& m, Eigen::Index i, Eigen::Index p, Eigen::Index q) {
  const double xp = m(i, p), xq = m(i, q);
  const double r = std::hypot(xp, xq);
  if (r == 0.0) return;
  Rotate(m, p, q, xp / r, xq / r);
  m(i, q) = m(q, i) = 0.0;
}

}  // namespace

std::vector<double> AdmittancePoles(const RationalModel& model) {
  std::vector<double> poles;
  for (const Complex s : Roots(PoleQuotient(model))) poles.push_back(s.imag());
  std::sort(poles.begin(), poles.end());
  return poles;
}

Eigen::MatrixXd TransversalMatrix(const RationalModel& model) {
  const Polynomial q = PoleQuotient(model);
  const Polynomial dq = Derivative(q);
  const Polynomial sumPlus11 = Sum(model.f11, model.e), minus22 = Sum(model.f22, model.e, -1.0);
  // j (S + I) adj(S - I) in polynomials over det(S - I) E^2 = E Q.
  const Polynomial n00 = Sum(Product(sumPlus11, minus22), Product(model.p, model.p), -1.0);
  const Polynomial n01 = Scaled(Product(model.e, model.p), -2.0);
  std::vector<Complex> roots = Roots(q);
  std::sort(roots.begin(), roots.end(), [](Complex a, Complex b) { return a.imag() < b.imag(); });
  const Eigen::Index n = static_cast<Eigen::Index>(roots.size());
  Eigen::MatrixXd m = Eigen::MatrixXd::Zero(n + 2, n + 2);
  for (Eigen::Index k = 0; k < n; ++k) {
    const Complex s = roots[static_cast<std::size_t>(k)];
    // Residue in Omega of K at the pole: N(s) / (d(E Q)/ds), E Q' at a root of Q; K ~ -v v^T / (Omega - Omega_k).
    const Complex slope = Evaluate(model.e, s) * Evaluate(dq, s);
    const double r00 = -(Evaluate(n00, s) / slope).real();
    const double r01 = -(Evaluate(n01, s) / slope).real();
    const double a = std::sqrt(std::max(r00, 0.0));
    m(k + 1, k + 1) = -s.imag();
    m(0, k + 1) = m(k + 1, 0) = a;
    // v = (a, -b): r01 = -a b.
    m(k + 1, n + 1) = m(n + 1, k + 1) = a > 0.0 ? -r01 / a : 0.0;
  }
  // The direct source-load coupling: K at infinity (zero unless the response is fully canonical).
  const Polynomial det = Product(model.e, q);
  if (n01.size() == det.size()) m(0, n + 1) = m(n + 1, 0) = (kJ * n01.back() / det.back()).real();
  return m;
}

Eigen::MatrixXd FoldedMatrix(const Eigen::MatrixXd& transversal) {
  Eigen::MatrixXd m = transversal;
  const Eigen::Index size = m.rows();
  for (Eigen::Index k = 0; k + 3 < size; ++k) {
    // Row k from the right: m(k, c) into m(k, c - 1), c = size - 2 - k down to k + 2.
    for (Eigen::Index c = size - 2 - k; c >= k + 2; --c) ClearInto(m, k, c - 1, c);
    // Column size - 1 - k from the top: m(r, col) into m(r + 1, col), r = k + 2 up to col - 2.
    const Eigen::Index col = size - 1 - k;
    for (Eigen::Index r = k + 2; r + 2 <= col; ++r) ClearInto(m, col, r + 1, r);
  }
  return m;
}

}  // namespace korvane::extract
