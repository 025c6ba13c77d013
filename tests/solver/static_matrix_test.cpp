#include "solver/static_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/constants.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

constexpr double kSentinel = -12345.0;

// Mode-number lists of the two kinds the analysis uses: 1, 2, 3, ... and 1, 3, 5, ...
// Longest mode list of these tests, beyond the kernel capacity of the structure file.
constexpr int kLongestModeList = 800;
// Order of the matrices of these tests, beyond every order built.
constexpr int kMatrixOrder = 48;

struct ModeList {
  std::vector<int> numbers = std::vector<int>(kLongestModeList);
};

ModeList AllModes() {
  ModeList list;
  for (int k = 0; k < kLongestModeList; ++k) list.numbers[k] = k + 1;
  return list;
}

ModeList OddModes() {
  ModeList list;
  for (int k = 0; k < kLongestModeList; ++k) list.numbers[k] = 2 * k + 1;
  return list;
}

// A static matrix filled with a sentinel, so that untouched elements can be recognised.
struct Matrix {
  RealMatrix rows{kMatrixOrder, kMatrixOrder, kSentinel};
};

// One discontinuity: widths of the section before and after, and the offset of the second.
struct Junction {
  double a0;
  double a1;
  double off;
};

// Builds the matrix of junction j into out, reporting to sink (when given; otherwise no message is
// expected).
int Build(const Junction& j, int modeCount, int basisCount, int kernelCount, const ModeList& modes, Matrix& out,
          MessageSink* sink = nullptr) {
  // Discontinuity 1 of a three-section chain, so that the index d is exercised too.
  const double widths[3] = {7.0, j.a0, j.a1};
  const double offsets[2] = {3.0, j.off};
  StaticMatrixScratch scratch(modeCount, basisCount, kernelCount);
  CollectingMessageSink unexpected;
  const int built = BuildStaticMatrix(modeCount, basisCount, kernelCount, widths, offsets, out.rows,
                                      modes.numbers.data(), 1, scratch, sink != nullptr ? *sink : unexpected);
  EXPECT_TRUE(unexpected.messages.empty());
  return built;
}

// Integral from lo to hi of f by composite five-point Gauss-Legendre quadrature.
template <typename F>
double Integrate(F f, double lo, double hi, int panels = 400) {
  static const double nodes[5] = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                  0.9061798459386640};
  static const double weights[5] = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
                                    0.2369268850561891};
  const double h = (hi - lo) / panels;
  double total = 0.0;
  for (int p = 0; p < panels; ++p) {
    const double mid = lo + (p + 0.5) * h;
    for (int n = 0; n < 5; ++n) total += weights[n] * f(mid + 0.5 * h * nodes[n]);
  }
  return total * 0.5 * h;
}

// The static matrix computed independently: overlaps by quadrature, the kernel summed over all
// kernel modes of both sides in its normalised form, and E G^-1 E^T by Cholesky factorisation.
std::vector<std::vector<double>> ReferenceMatrix(const Junction& j, int a, int nb, int nk, const ModeList& modes) {
  const double lo = std::max(j.off, 0.0);
  const double hi = std::min(j.a0, j.off + j.a1);
  const double w = hi - lo;
  const double width[2] = {j.a0, j.a1};
  const double origin[2] = {0.0, j.off};
  // Normalised overlaps chat[g][k][i].
  std::vector<std::vector<std::vector<double>>> chat(2, std::vector<std::vector<double>>(nk, std::vector<double>(nb)));
  for (int g = 0; g < 2; ++g) {
    for (int k = 0; k < nk; ++k) {
      const double kk = modes.numbers[k] * kPi / width[g];
      for (int i = 0; i < nb; ++i) {
        const double ki = modes.numbers[i] * kPi / w;
        const double integral =
            Integrate([&](double x) { return std::sin(kk * (x - origin[g])) * std::sin(ki * (x - lo)); }, lo, hi);
        chat[g][k][i] = 2.0 / std::sqrt(width[g] * w) * integral;
      }
    }
  }
  std::vector<std::vector<double>> kernel(nb, std::vector<double>(nb, 0.0));
  for (int i = 0; i < nb; ++i) {
    for (int l = 0; l < nb; ++l) {
      for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < nk; ++k) {
          kernel[i][l] += modes.numbers[k] * kPi / width[s] * chat[s][k][i] * chat[s][k][l];
        }
      }
    }
  }
  // Cholesky: kernel = L L^T, stored in the lower triangle.
  for (int c = 0; c < nb; ++c) {
    for (int r = c; r < nb; ++r) {
      double v = kernel[r][c];
      for (int t = 0; t < c; ++t) v -= kernel[r][t] * kernel[c][t];
      kernel[r][c] = r == c ? std::sqrt(v) : v / kernel[c][c];
    }
  }
  // Rows y = L^-1 e for every kept mode of both sides; then S = Y Y^T.
  std::vector<std::vector<double>> y;
  for (int s = 0; s < 2; ++s) {
    for (int k = 0; k < a; ++k) {
      std::vector<double> row(nb);
      for (int i = 0; i < nb; ++i) {
        double v = chat[s][k][i];
        for (int t = 0; t < i; ++t) v -= kernel[i][t] * row[t];
        row[i] = v / kernel[i][i];
      }
      y.push_back(row);
    }
  }
  std::vector<std::vector<double>> result(2 * a, std::vector<double>(2 * a, 0.0));
  for (int r = 0; r < 2 * a; ++r) {
    for (int c = 0; c < 2 * a; ++c) {
      for (int i = 0; i < nb; ++i) result[r][c] += y[r][i] * y[c][i];
    }
  }
  return result;
}

double MaxAbs(const Matrix& m, int order) {
  double largest = 0.0;
  for (int r = 0; r < order; ++r) {
    for (int c = 0; c < order; ++c) largest = std::max(largest, std::fabs(m.rows[r][c]));
  }
  return largest;
}

// Only the leading order x order block may have been written.
void ExpectOutsideUntouched(const Matrix& m, int order) {
  for (int r = 0; r < kMatrixOrder; ++r) {
    for (int c = 0; c < kMatrixOrder; ++c) {
      if (r >= order || c >= order) {
        ASSERT_EQ(m.rows[r][c], kSentinel) << r << " " << c;
      }
    }
  }
}

TEST(OverlapIntegral, ClosedFormsMatchQuadrature) {
  struct Case {
    int m;
    int n;
    double a;
    double w;
    double xa;
    double xw;
    double lo;
    double hi;
  };
  const Case cases[] = {
      {1, 1, 22.86e-3, 10.0e-3, 0.0, 6.43e-3, 6.43e-3, 16.43e-3},
      {5, 2, 22.86e-3, 10.0e-3, 0.0, 6.43e-3, 6.43e-3, 16.43e-3},
      {3, 7, 1.0, 0.4, -0.3, 0.0, 0.0, 0.4},
      {40, 3, 2.0, 0.75, 0.5, 1.25, 1.25, 2.0},
  };
  for (const Case& c : cases) {
    const double k1 = c.m * kPi / c.a;
    const double k2 = c.n * kPi / c.w;
    const double expected =
        Integrate([&](double x) { return std::sin(k1 * (x - c.xa)) * std::sin(k2 * (x - c.xw)); }, c.lo, c.hi);
    EXPECT_NEAR(OverlapIntegral(c.m, c.n, c.a, c.w, c.xa, c.xw, c.hi, c.lo), expected, 1e-14 * (c.hi - c.lo))
        << c.m << " " << c.n;
  }
}

TEST(OverlapIntegral, EqualWavenumberFormMatchesQuadrature) {
  struct Case {
    int m;
    double a;
    double xa;
    double xw;
    double lo;
    double hi;
  };
  const Case cases[] = {
      {2, 0.02, 0.0, 0.01, 0.01, 0.02},  // mode 2 of a 20 mm guide against basis 1 of a 10 mm aperture
      {1, 1.0, 0.0, 0.0, 0.0, 1.0},      // a mode with itself: exactly a / 2
      {6, 3.0, 0.0, 1.5, 1.5, 2.5},
      {3, 1.5, -0.5, 0.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    const double k = c.m * kPi / c.a;
    const double expected =
        Integrate([&](double x) { return std::sin(k * (x - c.xa)) * std::sin(k * (x - c.xw)); }, c.lo, c.hi);
    EXPECT_NEAR(OverlapIntegralEqual(c.m, c.a, c.xa, c.xw, c.hi, c.lo), expected, 1e-14 * (c.hi - c.lo))
        << c.m << " " << c.a;
  }
  EXPECT_NEAR(OverlapIntegralEqual(3, 1.0, 0.0, 0.0, 1.0, 0.0), 0.5, 1e-16);
}

TEST(SolveKernelSystem, SolvesEveryRowOfBothBlocks) {
  // Two blocks of 2 rows, room for 5 entries each: row r of block b is row 2b + r. Rows 4 and 5
  // are beyond the right-hand sides.
  RealMatrix g(5, 5);
  RealMatrix rhs(6, 5, kSentinel);
  const double matrix[3][3] = {{4.0, 1.0, 2.0}, {1.0, 5.0, -1.0}, {2.0, -1.0, 6.0}};
  const double solutions[2][2][3] = {{{1.0, -2.0, 0.5}, {0.0, 3.0, -1.0}}, {{2.0, 2.0, 2.0}, {-1.5, 0.25, 4.0}}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) g[i][j] = matrix[i][j];
  }
  for (int b = 0; b < 2; ++b) {
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 3; ++i) {
        rhs[2 * b + r][i] = 0.0;
        for (int j = 0; j < 3; ++j) rhs[2 * b + r][i] += matrix[i][j] * solutions[b][r][j];
      }
    }
  }
  SolveKernelSystem(g, rhs, 3, 2);
  for (int b = 0; b < 2; ++b) {
    for (int r = 0; r < 2; ++r) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(rhs[2 * b + r][i], solutions[b][r][i], 1e-15) << b << r << i;
      EXPECT_EQ(rhs[2 * b + r][3], kSentinel);
    }
  }
  for (int r = 4; r < 6; ++r) EXPECT_EQ(rhs[r][0], kSentinel);  // rows past the blocks are not right-hand sides
}

TEST(BuildStaticMatrix, EqualWidthsGiveDiagonalBlocks) {
  const double width = 22.86e-3;
  const int a = 5;
  for (const ModeList& modes : {AllModes(), OddModes()}) {
    Matrix m;
    ASSERT_EQ(Build({width, width, 0.0}, a, 8, 40, modes, m), 1);
    for (int p = 0; p < 2; ++p) {
      for (int q = 0; q < 2; ++q) {
        for (int k = 0; k < a; ++k) {
          for (int l = 0; l < a; ++l) {
            const double expected = k == l ? width / (2.0 * kPi * modes.numbers[k]) : 0.0;
            EXPECT_NEAR(m.rows[p * a + k][q * a + l], expected, 1e-14 * width)
                << modes.numbers[1] << " block " << p << q << " " << k << " " << l;
          }
        }
      }
    }
    ExpectOutsideUntouched(m, 2 * a);
  }
}

// Narrower section centred after a wider one (case 2), before it (case 1), a partly overlapping
// pair (case 0) with offsets of both signs, and a section wholly inside a wider one at a negative
// offset: each against the independent computation.
TEST(BuildStaticMatrix, MatchesIndependentComputation) {
  struct Case {
    Junction junction;
    bool odd;
  };
  const Case cases[] = {
      {{22.86e-3, 10.0e-3, 6.43e-3}, true},   // centred, narrower after
      {{10.0e-3, 22.86e-3, -6.43e-3}, true},  // centred, narrower before
      {{22.86e-3, 10.0e-3, 6.43e-3}, false},  // centred, with the even modes as well
      {{22.86e-3, 15.0e-3, 12.0e-3}, false},  // partly overlapping, aperture [off, A0]
      {{22.86e-3, 15.0e-3, -4.0e-3}, false},  // partly overlapping, aperture [0, off + A1]
      {{12.0e-3, 20.0e-3, -3.0e-3}, false},   // side 0 wholly inside side 1, off-centre
      {{20.0e-3, 12.0e-3, 2.0e-3}, false},    // side 1 wholly inside side 0, off-centre
  };
  const int a = 3;
  const int nb = 6;
  const int nk = 40;
  for (const Case& c : cases) {
    const ModeList modes = c.odd ? OddModes() : AllModes();
    Matrix m;
    ASSERT_EQ(Build(c.junction, a, nb, nk, modes, m), 1);
    const auto expected = ReferenceMatrix(c.junction, a, nb, nk, modes);
    const double scale = MaxAbs(m, 2 * a);
    for (int r = 0; r < 2 * a; ++r) {
      for (int col = 0; col < 2 * a; ++col) {
        EXPECT_NEAR(m.rows[r][col], expected[r][col], 1e-13 * scale)
            << c.junction.a0 << " " << c.junction.a1 << " " << c.junction.off << " at " << r << " " << col;
      }
    }
    ExpectOutsideUntouched(m, 2 * a);
  }
}

// Blocks (0,0) and (1,1) are symmetric and block (1,0) is the transpose of block (0,1); the
// mirror image of a junction (offset A0 - off - A1, here negative) changes only the signs of
// the couplings between modes of opposite parity.
TEST(BuildStaticMatrix, SymmetryTransposeAndMirrorImage) {
  const Junction junction{22.86e-3, 15.0e-3, 12.0e-3};
  const Junction mirrored{junction.a0, junction.a1, junction.a0 - junction.off - junction.a1};
  ASSERT_LT(mirrored.off, 0.0);
  const int a = 6;
  const ModeList modes = AllModes();
  Matrix m;
  Matrix mm;
  ASSERT_EQ(Build(junction, a, 12, 200, modes, m), 1);
  ASSERT_EQ(Build(mirrored, a, 12, 200, modes, mm), 1);
  const double tolerance = 1e-14 * MaxAbs(m, 2 * a);
  for (int r = 0; r < 2 * a; ++r) {
    for (int c = 0; c < 2 * a; ++c) {
      EXPECT_NEAR(m.rows[r][c], m.rows[c][r], tolerance) << r << " " << c;
      const int parity = (modes.numbers[r % a] + modes.numbers[c % a]) % 2;
      const double sign = parity == 0 ? 1.0 : -1.0;
      EXPECT_NEAR(mm.rows[r][c], sign * m.rows[r][c], 1e-13 * MaxAbs(m, 2 * a)) << r << " " << c;
    }
  }
  // The couplings through the aperture are not negligible, so the relations say something.
  EXPECT_GT(std::fabs(m.rows[0][a]), 0.1 * std::fabs(m.rows[0][0]));
}

TEST(BuildStaticMatrix, GeometryErrorLeavesMatrixUntouched) {
  const Junction cases[] = {
      {10.0e-3, 8.0e-3, 12.0e-3},  // side 1 starts right of side 0
      {10.0e-3, 8.0e-3, -9.0e-3},  // side 1 ends left of side 0
      {10.0e-3, 8.0e-3, 10.0e-3},  // touching at the right wall of side 0
      {1.0, 1.0, -1.0},            // touching at the left wall of side 0
  };
  for (const Junction& j : cases) {
    testing_support::MessageRecorder recorder;
    Matrix m;
    EXPECT_EQ(Build(j, 3, 5, 20, AllModes(), m, &recorder), 0) << j.off;
    ExpectOutsideUntouched(m, 0);
    const std::vector<testing_support::ShownMessage> expected = {
        {"Error in the geometry. Check the input data", "VELD Analysis"}};
    EXPECT_EQ(recorder.messages(), expected) << j.off;
  }
}

// Side 0 is twice as wide as the aperture, so its even modes have exactly the wavenumbers of the
// basis functions; the general closed form would give 0/0 there.
TEST(BuildStaticMatrix, EqualWavenumbersUseTheirOwnClosedForm) {
  const Junction junction{0.02, 0.02, 0.01};
  EXPECT_TRUE(std::isnan(OverlapIntegral(2, 1, 0.02, 0.01, 0.0, 0.01, 0.02, 0.01)));
  const int a = 3;
  const int nb = 5;
  const int nk = 30;
  const ModeList modes = AllModes();
  Matrix m;
  ASSERT_EQ(Build(junction, a, nb, nk, modes, m), 1);
  const auto expected = ReferenceMatrix(junction, a, nb, nk, modes);
  const double scale = MaxAbs(m, 2 * a);
  ASSERT_TRUE(std::isfinite(scale));
  for (int r = 0; r < 2 * a; ++r) {
    for (int c = 0; c < 2 * a; ++c) EXPECT_NEAR(m.rows[r][c], expected[r][c], 1e-13 * scale) << r << " " << c;
  }
}

TEST(BuildStaticMatrix, NoBasisFunctionsGiveZeroMatrix) {
  testing_support::MessageRecorder recorder;
  Matrix m;
  const int a = 4;
  ASSERT_EQ(Build({22.86e-3, 10.0e-3, 3.0e-3}, a, 0, 20, AllModes(), m), 1);
  for (int r = 0; r < 2 * a; ++r) {
    for (int c = 0; c < 2 * a; ++c) EXPECT_EQ(m.rows[r][c], 0.0) << r << " " << c;
  }
  ExpectOutsideUntouched(m, 2 * a);
  EXPECT_TRUE(recorder.messages().empty());
}

// The kernel of a symmetric step converges as more modes are summed in it.
TEST(BuildStaticMatrix, ConvergesWithGrowingKernel) {
  const Junction junction{22.86e-3, 12.0e-3, (22.86e-3 - 12.0e-3) / 2.0};
  const int a = 3;
  const int counts[] = {50, 100, 200, 400};
  Matrix previous;
  double previousChange = 0.0;
  for (int n = 0; n < 4; ++n) {
    Matrix m;
    ASSERT_EQ(Build(junction, a, 10, counts[n], OddModes(), m), 1);
    if (n > 0) {
      double change = 0.0;
      for (int r = 0; r < 2 * a; ++r) {
        for (int c = 0; c < 2 * a; ++c) change = std::max(change, std::fabs(m.rows[r][c] - previous.rows[r][c]));
      }
      EXPECT_GT(change, 0.0) << counts[n];
      if (n > 1) {
        EXPECT_LT(change, 0.5 * previousChange) << counts[n];
      }
      previousChange = change;
    }
    previous = m;
  }
  EXPECT_LT(previousChange, 1e-3 * MaxAbs(previous, 2 * a));
}

}  // namespace
