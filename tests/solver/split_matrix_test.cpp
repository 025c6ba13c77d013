/*
 * Checks complex LU factorisation, solving, inversion and a real-by-complex product on matrices
 * that hold real and imaginary parts separately. SplitLuFactor overwrites its matrix with the
 * factors and fills the pivots, and the solve and inverse calls need both. Random cases are judged
 * by multiplying back in std::complex arithmetic, so no stored answers are needed.
 */
#include "solver/split_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

using namespace korvane;

namespace {

using Cx = std::complex<double>;

Cx At(const SplitMatrix& m, int i, int j) { return {m.re[i][j], m.im[i][j]}; }
void Set(SplitMatrix& m, int i, int j, Cx v) {
  m.re[i][j] = v.real();
  m.im[i][j] = v.imag();
}

// A random complex matrix of order n, in storage of order stride (the leading block alone is used).
SplitMatrix Random(int n, int stride, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  SplitMatrix m(stride, stride);
  for (int i = 0; i < stride; ++i) {
    // Numbers are drawn only inside the leading block, so stride does not change that block for a
    // given seed. The 7+7i padding makes a routine that reads past order n give a visibly wrong
    // result.
    for (int j = 0; j < stride; ++j) Set(m, i, j, i < n && j < n ? Cx(value(generator), value(generator)) : Cx(7, 7));
  }
  return m;
}

double ResidualOfProduct(const SplitMatrix& a, const SplitMatrix& x, const SplitMatrix& b, int n, int columns) {
  double worst = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < columns; ++c) {
      Cx sum = 0.0;
      for (int k = 0; k < n; ++k) sum += At(a, i, k) * At(x, k, c);
      worst = std::max(worst, std::abs(sum - At(b, i, c)));
    }
  }
  return worst;
}

TEST(SplitMatrix, SolveAndInverseMeetTheirEquations) {
  for (const int n : {1, 2, 5, 32, 64}) {
    SCOPED_TRACE(n);
    // For n = 1 the storage is 4 x 4, with one random element and 15 of padding.
    const SplitMatrix a = Random(n, n + 3, 11u + static_cast<unsigned>(n));
    const SplitMatrix b = Random(n, n + 3, 99u);
    SplitMatrix lu = a;
    std::vector<int> pivots(static_cast<std::size_t>(n));
    SplitLuFactor(lu, n, pivots.data());
    SplitMatrix x = b;
    // The solution replaces the right-hand side in x, so b stays intact for the residual.
    SplitLuSolve(lu, pivots.data(), n, x, n);
    EXPECT_LT(ResidualOfProduct(a, x, b, n, n), 1e-11);

    SplitMatrix inverse(n + 3, n + 3);
    SplitLuInverse(lu, pivots.data(), n, inverse);
    SplitMatrix identity(n + 3, n + 3);
    for (int i = 0; i < n; ++i) identity.re[i][i] = 1.0;
    EXPECT_LT(ResidualOfProduct(a, inverse, identity, n, n), 1e-11);
  }
}

TEST(SplitMatrix, PivotsPastAZeroLeadingElement) {
  // [[0, 1], [1, 0]] needs a row exchange; without one the first pivot would be zero.
  SplitMatrix a(2, 2);
  a.re[0][1] = 1.0;
  a.re[1][0] = 1.0;
  SplitMatrix lu = a;
  int pivots[2];
  SplitLuFactor(lu, 2, pivots);
  EXPECT_EQ(pivots[0], 1);
  SplitMatrix b(2, 1);
  b.re[0][0] = 3.0;
  b.im[1][0] = 4.0;
  SplitLuSolve(lu, pivots, 2, b, 1);
  // The exchange turns the matrix into the identity, so b = (3, 4i) becomes (4i, 3) without
  // rounding and exact comparison holds.
  EXPECT_EQ(At(b, 0, 0), Cx(0.0, 4.0));
  EXPECT_EQ(At(b, 1, 0), Cx(3.0, 0.0));
}

TEST(SplitMatrix, SingularMatrixGivesFiniteValues) {
  SplitMatrix a(3, 3);  // all zeros
  int pivots[3];
  SplitLuFactor(a, 3, pivots);
  SplitMatrix inverse(3, 3);
  SplitLuInverse(a, pivots, 3, inverse);
  // A zero matrix has no inverse, so only finiteness is checked; dividing by a zero pivot would
  // leave infinities or NaNs.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(inverse.re[i][j]) && std::isfinite(inverse.im[i][j]));
  }
}

TEST(SplitMatrix, RealTimesComplexProduct) {
  const int n = 4;
  RealMatrix a(n, n + 2);
  for (int i = 0; i < n; ++i) {
    // Row 1 holds 1, -1, -3, -5, and the two spare columns make the row length differ from n.
    for (int k = 0; k < n; ++k) a[i][k] = i - 2.0 * k;
  }
  const SplitMatrix b = Random(n, n, 5u);
  SplitMatrix c(n, n);
  RealTimesSplit(a, b, c, n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      Cx sum = 0.0;
      for (int k = 0; k < n; ++k) sum += a[i][k] * At(b, k, j);
      EXPECT_NEAR(std::abs(At(c, i, j) - sum), 0.0, 1e-14);
    }
  }
}

}  // namespace
