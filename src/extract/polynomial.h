#pragma once

#include <complex>
#include <vector>

namespace korvane::extract {

// A polynomial with complex coefficients, lowest power first: c[0] + c[1] s + ... + c[d] s^d.
using Polynomial = std::vector<std::complex<double>>;

std::complex<double> Evaluate(const Polynomial& p, std::complex<double> s);
Polynomial Derivative(const Polynomial& p);
Polynomial Product(const Polynomial& a, const Polynomial& b);
Polynomial Sum(const Polynomial& a, const Polynomial& b, std::complex<double> bFactor = 1.0);
Polynomial Scaled(const Polynomial& p, std::complex<double> factor);

// The quotient of a by b (b's leading coefficient non-zero); the remainder is dropped.
Polynomial Quotient(const Polynomial& a, const Polynomial& b);

// p(s + shift) expanded.
Polynomial Shifted(const Polynomial& p, std::complex<double> shift);

// p(scale s): coefficient k times scale^k.
Polynomial Rescaled(const Polynomial& p, double scale);

// The roots of p (degree >= 1, leading coefficient non-zero): the eigenvalues of its companion matrix.
std::vector<std::complex<double>> Roots(const Polynomial& p);

}  // namespace korvane::extract
