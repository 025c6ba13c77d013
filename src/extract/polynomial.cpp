/*
 * Arithmetic on complex polynomials stored as coefficient vectors in ascending powers, so p[k]
 * belongs to s^k. An empty vector acts as the zero polynomial. Leading zeros are not trimmed, and
 * Quotient and Roots divide by the last coefficient, which must therefore be nonzero.
 */
#include "extract/polynomial.h"

#include <Eigen/Dense>
#include <algorithm>

namespace korvane::extract {

std::complex<double> Evaluate(const Polynomial& p, std::complex<double> s) {
  std::complex<double> value = 0.0;
  // Horner's scheme from the highest power: {1, 2, 3} at s = 2 runs 3, 8, 17.
  for (auto c = p.rbegin(); c != p.rend(); ++c) value = value * s + *c;
  return value;
}

Polynomial Derivative(const Polynomial& p) {
  Polynomial d;
  for (std::size_t k = 1; k < p.size(); ++k) d.push_back(p[k] * static_cast<double>(k));
  return d;
}

Polynomial Product(const Polynomial& a, const Polynomial& b) {
  if (a.empty() || b.empty()) return {};
  Polynomial c(a.size() + b.size() - 1, 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) c[i + j] += a[i] * b[j];
  }
  return c;
}

// The result keeps the longer length even if the leading terms cancel.
Polynomial Sum(const Polynomial& a, const Polynomial& b, std::complex<double> bFactor) {
  Polynomial c(std::max(a.size(), b.size()), 0.0);
  for (std::size_t i = 0; i < a.size(); ++i) c[i] += a[i];
  for (std::size_t i = 0; i < b.size(); ++i) c[i] += bFactor * b[i];
  return c;
}

Polynomial Scaled(const Polynomial& p, std::complex<double> factor) {
  Polynomial c = p;
  for (auto& value : c) value *= factor;
  return c;
}

// Long division from the top power, with the remainder dropped: {-1, 0, 1} by {1, 1} gives {-1,
// 1}.
Polynomial Quotient(const Polynomial& a, const Polynomial& b) {
  if (a.size() < b.size()) return {0.0};
  Polynomial rest = a;
  Polynomial q(a.size() - b.size() + 1, 0.0);
  for (std::size_t k = q.size(); k-- > 0;) {
    q[k] = rest[k + b.size() - 1] / b.back();
    for (std::size_t j = 0; j < b.size(); ++j) rest[k + j] -= q[k] * b[j];
  }
  return q;
}

Polynomial Shifted(const Polynomial& p, std::complex<double> shift) {
  // Horner's scheme on polynomials: ((c_d) (s + h) + c_(d-1)) (s + h) + ...
  Polynomial result;
  const Polynomial linear = {shift, 1.0};
  for (auto c = p.rbegin(); c != p.rend(); ++c) {
    result = Product(result, linear);
    // On the first pass the product is empty and needs a slot for the leading coefficient.
    if (result.empty()) result.push_back(0.0);
    result[0] += *c;
  }
  return result;
}

// Gives p(scale s), so the roots are divided by scale.
Polynomial Rescaled(const Polynomial& p, double scale) {
  Polynomial c = p;
  double power = 1.0;
  for (auto& value : c) {
    value *= power;
    power *= scale;
  }
  return c;
}

// The roots are the eigenvalues of the companion matrix, in no promised order. For {2, -3, 1} the
// top row is 3, -2 and the eigenvalues are 1 and 2.
std::vector<std::complex<double>> Roots(const Polynomial& p) {
  const Eigen::Index degree = static_cast<Eigen::Index>(p.size()) - 1;
  if (degree < 1) return {};
  Eigen::MatrixXcd companion = Eigen::MatrixXcd::Zero(degree, degree);
  for (Eigen::Index k = 0; k < degree; ++k) companion(0, k) = -p[static_cast<std::size_t>(degree - 1 - k)] / p.back();
  for (Eigen::Index k = 1; k < degree; ++k) companion(k, k - 1) = 1.0;
  const Eigen::ComplexEigenSolver<Eigen::MatrixXcd> solver(companion, false);
  const Eigen::VectorXcd values = solver.eigenvalues();
  return std::vector<std::complex<double>>(values.data(), values.data() + degree);
}

}  // namespace korvane::extract
