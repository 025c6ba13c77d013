#include "solver/linear_algebra.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace korvane;

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Order of the matrices of these tests: larger than every block, so that writes outside show.
constexpr int kOrder = 18;

// A full mode matrix, every element set to fill (so that writes outside the block show).
struct Matrix {
  ComplexMatrix rows{kOrder, kOrder};
};

Matrix Filled(Complex fill) {
  Matrix m;
  m.rows = ComplexMatrix(kOrder, kOrder, fill);
  return m;
}

// The leading block of a matrix filled with NaN, set from real row lists.
Matrix FromRealRows(std::initializer_list<std::initializer_list<double>> rows) {
  Matrix m = Filled({std::nan(""), std::nan("")});
  int i = 0;
  for (const auto& row : rows) {
    int j = 0;
    for (double v : row) m.rows[i][j++] = {v, 0.0};
    ++i;
  }
  return m;
}

bool IsFinite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

// Plain product of the leading n x n blocks, for checking results independently.
Complex ProductElement(const Matrix& a, const Matrix& b, int n, int r, int s) {
  Complex sum = kComplexZero;
  for (int k = 0; k < n; ++k) sum = sum + a.rows[r][k] * b.rows[k][s];
  return sum;
}

// Factors m and returns one BEL for each row of zeros the factorisation counted. The
// factorisation itself writes nothing: ringing the bell is the front ends' part.
std::string Factor(Matrix& m, int n, int permutation[], double* parity) {
  LuScratch scratch(kOrder);
  scratch.zeroRowCount = 0;
  CaptureStdout();
  LuDecompose(m.rows, n, permutation, parity, scratch);
  EXPECT_EQ(GetCapturedStdout(), "");
  return std::string(static_cast<std::size_t>(scratch.zeroRowCount), '\a');
}

TEST(LuDecompose, OrderZeroOnlySetsTheParity) {
  const Complex sentinel{7.0, -7.0};
  Matrix m = Filled(sentinel);
  int permutation[1] = {42};
  double parity = -1.0;
  EXPECT_EQ(Factor(m, 0, permutation, &parity), "");
  EXPECT_EQ(parity, 1.0);
  EXPECT_EQ(permutation[0], 42);
  EXPECT_EQ(m.rows[0][0].re, sentinel.re);
  EXPECT_EQ(m.rows[0][0].im, sentinel.im);

  Complex b[1] = {sentinel};
  LuSolve(m.rows, permutation, 0, b);
  EXPECT_EQ(b[0].re, sentinel.re);
  EXPECT_EQ(b[0].im, sentinel.im);
}

TEST(LuDecompose, EqualRowsTakeTheLastOfEqualMeritsAndATinyPivot) {
  Matrix m = FromRealRows({{1.0, 1.0}, {1.0, 1.0}});
  int permutation[2];
  double parity = 0.0;
  EXPECT_EQ(Factor(m, 2, permutation, &parity), "");  // no row is all zero
  EXPECT_EQ(permutation[0], 1);
  EXPECT_EQ(permutation[1], 1);
  EXPECT_EQ(parity, -1.0);
  EXPECT_EQ(m.rows[0][0].re, 1.0);
  EXPECT_EQ(m.rows[0][1].re, 1.0);
  EXPECT_EQ(m.rows[1][0].re, 1.0);  // the multiplier
  EXPECT_EQ(m.rows[1][1].re, 1e-20);
  EXPECT_EQ(m.rows[1][1].im, 0.0);
}

TEST(LuDecompose, IdentityIsLeftAloneAndSolvesToTheRightHandSide) {
  constexpr int n = 5;
  Matrix m = Filled({std::nan(""), 0.0});
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) m.rows[i][j] = i == j ? kComplexOne : kComplexZero;
  }
  int permutation[n];
  double parity = 0.0;
  EXPECT_EQ(Factor(m, n, permutation, &parity), "");
  EXPECT_EQ(parity, 1.0);
  for (int i = 0; i < n; ++i) {
    EXPECT_EQ(permutation[i], i);
    for (int j = 0; j < n; ++j) {
      EXPECT_EQ(m.rows[i][j].re, i == j ? 1.0 : 0.0) << i << "," << j;
      EXPECT_EQ(m.rows[i][j].im, 0.0) << i << "," << j;
    }
  }
  EXPECT_TRUE(std::isnan(m.rows[0][n].re));  // outside the block

  const Complex given[n] = {{0.5, -2.0}, {0.0, 0.0}, {-3.0, 0.25}, {1e-3, 7.0}, {-4.0, -4.0}};
  Complex b[n];
  for (int i = 0; i < n; ++i) b[i] = given[i];
  LuSolve(m.rows, permutation, n, b);
  for (int i = 0; i < n; ++i) {
    // The polar quotient by 1 + j0 may move the last bit.
    EXPECT_NEAR(b[i].re, given[i].re, 1e-15 * Magnitude(given[i])) << i;
    EXPECT_NEAR(b[i].im, given[i].im, 1e-15 * Magnitude(given[i])) << i;
  }
}

TEST(LuDecompose, ExchangeMatrixSwapsRowsAndSolves) {
  Matrix m = FromRealRows({{0.0, 1.0}, {1.0, 0.0}});
  int permutation[2];
  double parity = 0.0;
  Factor(m, 2, permutation, &parity);
  EXPECT_EQ(permutation[0], 1);
  EXPECT_EQ(permutation[1], 1);
  EXPECT_EQ(parity, -1.0);

  Complex b[2] = {{2.0, 0.0}, {-3.0, 1.0}};
  LuSolve(m.rows, permutation, 2, b);
  EXPECT_NEAR(b[0].re, -3.0, 1e-15);
  EXPECT_NEAR(b[0].im, 1.0, 1e-15);
  EXPECT_NEAR(b[1].re, 2.0, 1e-15);
  EXPECT_NEAR(b[1].im, 0.0, 1e-15);
}

// The pivot of column 0 is the row of greatest scaled merit |a(i,0)| / (largest |a(i,j)|), the
// last of equal merits; the reference element of a row is the first of equal magnitudes.
TEST(LuDecompose, PivotChoiceUsesScaledMeritsAndTies) {
  struct Case {
    const char* name;
    std::vector<std::vector<Complex>> rows;
    int pivot;
  };
  const Case cases[] = {
      {"scaling beats the larger raw element", {{{1.0, 0.0}, {0.5, 0.0}}, {{10.0, 0.0}, {100.0, 0.0}}}, 0},
      {"equal merits: the last row",
       {{{2.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}},
        {{1.0, 0.0}, {4.0, 0.0}, {0.0, 0.0}},
        {{3.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}}},
       2},
      {"equal merits of different phase", {{{0.0, 2.0}, {1.0, 0.0}}, {{-3.0, 0.0}, {0.0, 1.0}}}, 1},
      // |-5| = |3 + 4j|: the reciprocal of -5 scales row 0 and that of 3 + 4j row 1, which
      // leaves row 0 ahead by one rounding (the other reference elements would reverse it).
      {"ties in the row maxima: the first element",
       {{{2.0, 1.0}, {-5.0, 0.0}, {3.0, 4.0}},
        {{2.0, 1.0}, {3.0, 4.0}, {-5.0, 0.0}},
        {{0.0, 0.0}, {0.0, 0.0}, {1.0, 0.0}}},
       0},
  };
  for (const Case& c : cases) {
    const int n = static_cast<int>(c.rows.size());
    Matrix m = Filled(kComplexZero);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) m.rows[i][j] = c.rows[i][j];
    }
    int permutation[kOrder];
    double parity = 0.0;
    Factor(m, n, permutation, &parity);
    EXPECT_EQ(permutation[0], c.pivot) << c.name;
  }
}

TEST(LuDecompose, RowOfZerosRingsTheBellAndNeverWinsThePivotSearch) {
  // The zero row moves from row 0 to row 3 at step 0; at steps 1 and 3 it would be the last
  // row of merit zero, but it is taken only when nothing else is left.
  Matrix m = FromRealRows({{0.0, 0.0, 0.0, 0.0}, {0.0, 0.0, 1.0, 0.0}, {0.0, 0.0, 0.0, 1.0}, {1.0, 0.0, 0.0, 0.0}});
  int permutation[4];
  double parity = 0.0;
  EXPECT_EQ(Factor(m, 4, permutation, &parity), "\a");
  EXPECT_EQ(permutation[0], 3);
  EXPECT_EQ(permutation[1], 2);
  EXPECT_EQ(permutation[2], 2);
  EXPECT_EQ(permutation[3], 3);
  EXPECT_EQ(parity, 1.0);
  EXPECT_EQ(m.rows[1][1].re, 1e-20);
  EXPECT_EQ(m.rows[3][3].re, 1e-20);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(IsFinite(m.rows[i][j])) << i << "," << j;
  }

  Complex b[4] = {{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}};
  LuSolve(m.rows, permutation, 4, b);
  for (const Complex& z : b) EXPECT_TRUE(IsFinite(z));
}

TEST(LuDecompose, OneBellPerRowOfZeros) {
  Matrix m = Filled(kComplexZero);
  m.rows[1][0] = {0.0, -2.0};
  int permutation[3];
  double parity = 0.0;
  EXPECT_EQ(Factor(m, 3, permutation, &parity), "\a\a");
  EXPECT_EQ(permutation[0], 1);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(IsFinite(m.rows[i][j])) << i << "," << j;
  }
  Complex b[3] = {{0.0, 1.0}, {2.0, 0.0}, {-1.0, 0.0}};
  LuSolve(m.rows, permutation, 3, b);
  for (const Complex& z : b) EXPECT_TRUE(IsFinite(z));
}

class RandomSystem : public testing::Test {
 protected:
  static constexpr int n = 17;

  void SetUp() override {
    std::mt19937 engine(20240517u);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    original_ = Filled(kComplexZero);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) original_.rows[i][j] = {uniform(engine), uniform(engine)};
      // A moderate diagonal keeps the system well conditioned without making pivoting idle.
      original_.rows[i][i] = original_.rows[i][i] + Complex{1.5, 0.5};
      solution_[i] = {uniform(engine), uniform(engine)};
    }
    factored_ = original_;
    Factor(factored_, n, permutation_, &parity_);
  }

  Matrix original_;
  Matrix factored_;
  Complex solution_[n];
  int permutation_[n];
  double parity_ = 0.0;
};

TEST_F(RandomSystem, SolvesToRoundingAccuracy) {
  int exchanges = 0;
  for (int j = 0; j < n; ++j) exchanges += permutation_[j] != j ? 1 : 0;
  ASSERT_GT(exchanges, 0);  // the permuted forward pass is exercised
  EXPECT_EQ(parity_, exchanges % 2 == 0 ? 1.0 : -1.0);

  Complex b[n];
  double norm = 0.0;
  for (int i = 0; i < n; ++i) {
    b[i] = kComplexZero;
    for (int k = 0; k < n; ++k) b[i] = b[i] + original_.rows[i][k] * solution_[k];
    norm = std::fmax(norm, Magnitude(solution_[i]));
  }
  LuSolve(factored_.rows, permutation_, n, b);
  for (int i = 0; i < n; ++i) EXPECT_LT(Magnitude(b[i] - solution_[i]), 1e-12 * norm) << i;
}

TEST_F(RandomSystem, InverseByColumnsTimesOriginalIsIdentity) {
  Matrix inverse = Filled(kComplexZero);
  for (int k = 0; k < n; ++k) {
    Complex column[n];
    for (int i = 0; i < n; ++i) column[i] = i == k ? kComplexOne : kComplexZero;
    LuSolve(factored_.rows, permutation_, n, column);
    for (int i = 0; i < n; ++i) inverse.rows[i][k] = column[i];
  }
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      const Complex e = ProductElement(original_, inverse, n, r, s);
      EXPECT_NEAR(e.re, r == s ? 1.0 : 0.0, 1e-12) << r << "," << s;
      EXPECT_NEAR(e.im, 0.0, 1e-12) << r << "," << s;
    }
  }

  Complex zero[n];
  for (Complex& z : zero) z = kComplexZero;
  LuSolve(factored_.rows, permutation_, n, zero);
  for (const Complex& z : zero) EXPECT_TRUE(IsExactZero(z));
}

// Small integer elements keep every product and sum exact, so results compare exactly.
class MatMulAdd : public testing::Test {
 protected:
  static constexpr int n = 3;
  static constexpr Complex kOutside{777.0, -777.0};
  ProductScratch product_{kOrder};

  void SetUp() override {
    a_ = Filled(kComplexZero);
    b_ = Filled(kComplexZero);
    c_ = Filled(kOutside);
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        a_.rows[i][j] = {static_cast<double>(i - 2 * j), static_cast<double>(i + j - 1)};
        b_.rows[i][j] = {static_cast<double>(3 - i * j), static_cast<double>(2 * i - j)};
        c_.rows[i][j] = {static_cast<double>(i + 5), static_cast<double>(-j)};
      }
    }
  }

  void ExpectOutsideUntouched() const {
    for (int i = 0; i < kOrder; ++i) {
      for (int j = 0; j < kOrder; ++j) {
        if (i < n && j < n) continue;
        EXPECT_EQ(c_.rows[i][j].re, kOutside.re) << i << "," << j;
        EXPECT_EQ(c_.rows[i][j].im, kOutside.im) << i << "," << j;
      }
    }
  }

  Matrix a_;
  Matrix b_;
  Matrix c_;
};

TEST_F(MatMulAdd, FormsAlphaABPlusBetaC) {
  struct Case {
    Complex alpha;
    Complex beta;
  };
  const Case cases[] = {
      {{1.0, 0.0}, {0.0, 0.0}},   // C = A B
      {{-1.0, 0.0}, {1.0, 0.0}},  // C = C - A B, in place
      {{2.0, -1.0}, {0.0, 3.0}},
      {{0.0, 1.0}, {-0.0, -0.0}},  // a negative zero beta counts as zero
  };
  const Matrix original = c_;
  for (const Case& t : cases) {
    c_ = original;
    ComplexMatMulAdd(t.alpha, a_.rows, b_.rows, t.beta, c_.rows, n, product_);
    for (int r = 0; r < n; ++r) {
      for (int s = 0; s < n; ++s) {
        const Complex expected = t.alpha * ProductElement(a_, b_, n, r, s) + t.beta * original.rows[r][s];
        EXPECT_EQ(c_.rows[r][s].re, expected.re) << t.alpha.re << "," << t.beta.im << " " << r << s;
        EXPECT_EQ(c_.rows[r][s].im, expected.im) << t.alpha.re << "," << t.beta.im << " " << r << s;
      }
    }
    ExpectOutsideUntouched();
  }
}

TEST_F(MatMulAdd, ZeroBetaIgnoresNonFiniteContents) {
  const double inf = std::numeric_limits<double>::infinity();
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      c_.rows[r][s] = (r + s) % 2 == 0 ? Complex{std::nan(""), 1.0} : Complex{inf, -inf};
    }
  }
  // A as the identity: C becomes a copy of B's block.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) a_.rows[i][j] = i == j ? kComplexOne : kComplexZero;
  }
  ComplexMatMulAdd(kComplexOne, a_.rows, b_.rows, kComplexZero, c_.rows, n, product_);
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      EXPECT_EQ(c_.rows[r][s].re, b_.rows[r][s].re) << r << "," << s;
      EXPECT_EQ(c_.rows[r][s].im, b_.rows[r][s].im) << r << "," << s;
    }
  }
  ExpectOutsideUntouched();
}

TEST_F(MatMulAdd, ExactZerosSkipTheirTerms) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each non-finite element meets only exact zeros (of either sign) in the other factor.
  a_.rows[0][1] = {inf, 0.0};
  for (int s = 0; s < n; ++s) b_.rows[1][s] = s == 0 ? Complex{-0.0, 0.0} : kComplexZero;
  a_.rows[1][1] = {0.0, -0.0};
  a_.rows[2][1] = kComplexZero;
  b_.rows[2][0] = {std::nan(""), std::nan("")};
  for (int r = 0; r < n; ++r) a_.rows[r][2] = kComplexZero;
  ComplexMatMulAdd(kComplexOne, a_.rows, b_.rows, kComplexZero, c_.rows, n, product_);
  for (int r = 0; r < n; ++r) {
    for (int s = 0; s < n; ++s) {
      const Complex expected = a_.rows[r][0] * b_.rows[0][s];
      EXPECT_EQ(c_.rows[r][s].re, expected.re) << r << "," << s;
      EXPECT_EQ(c_.rows[r][s].im, expected.im) << r << "," << s;
    }
  }
}

TEST_F(MatMulAdd, UnitBetaWithZeroALeavesCBitForBit) {
  // 1 * (inf + j0) would give a NaN imaginary part: a beta of exactly one does not multiply.
  const double inf = std::numeric_limits<double>::infinity();
  c_.rows[1][2] = {inf, 0.0};
  c_.rows[2][0] = {-0.0, -inf};
  const Matrix original = c_;
  const Matrix zero = Filled(kComplexZero);
  ComplexMatMulAdd(kComplexMinusOne, zero.rows, b_.rows, kComplexOne, c_.rows, n, product_);
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j < kOrder; ++j) {
      EXPECT_EQ(c_.rows[i][j].re, original.rows[i][j].re) << i << "," << j;
      EXPECT_EQ(c_.rows[i][j].im, original.rows[i][j].im) << i << "," << j;
    }
  }
}

TEST_F(MatMulAdd, OrderZeroLeavesCUnchanged) {
  const Matrix original = c_;
  ComplexMatMulAdd(kComplexOne, a_.rows, b_.rows, kComplexZero, c_.rows, 0, product_);
  for (int i = 0; i < kOrder; ++i) {
    for (int j = 0; j < kOrder; ++j) {
      EXPECT_EQ(c_.rows[i][j].re, original.rows[i][j].re);
      EXPECT_EQ(c_.rows[i][j].im, original.rows[i][j].im);
    }
  }
}

}  // namespace
