// The Chebyshev low-pass prototype against published tables and against its own response.
#include "design/chebyshev_prototype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using korvane::design::ChebyshevPrototype;
using korvane::design::RippleFromReturnLoss;

// Element values g1 .. g(n+1) as tabulated by Matthaei, Young and Jones, Table 4.05-2(a), to four
// decimals (so within one unit of the last).
struct TabulatedPrototype {
  double rippleDb;
  std::vector<double> g;
};

TEST(ChebyshevPrototype, MatchesPublishedElementValues) {
  const std::vector<TabulatedPrototype> table = {
      {0.01, {0.4489, 0.4078, 1.1008}},
      {0.01, {0.6291, 0.9702, 0.6291, 1.0}},
      {0.01, {0.7563, 1.3049, 1.5773, 1.3049, 0.7563, 1.0}},
      {0.1, {1.0316, 1.1474, 1.0316, 1.0}},
      {0.1, {1.1088, 1.3061, 1.7703, 0.8180, 1.3554}},
      {0.1, {1.1468, 1.3712, 1.9750, 1.3712, 1.1468, 1.0}},
      {0.1, {1.1812, 1.4228, 2.0967, 1.5734, 2.0967, 1.4228, 1.1812, 1.0}},
      {0.5, {1.5963, 1.0967, 1.5963, 1.0}},
      {0.5, {1.6703, 1.1926, 2.3661, 0.8419, 1.9841}},
      {0.5, {1.7058, 1.2296, 2.5408, 1.2296, 1.7058, 1.0}},
  };
  for (const TabulatedPrototype& row : table) {
    const int order = static_cast<int>(row.g.size()) - 1;
    const std::vector<double> g = ChebyshevPrototype(order, row.rippleDb);
    ASSERT_EQ(g.size(), row.g.size() + 1);
    EXPECT_EQ(g[0], 1.0);
    for (std::size_t k = 0; k < row.g.size(); ++k) {
      EXPECT_NEAR(g[k + 1], row.g[k], 1.0e-4) << "ripple " << row.rippleDb << " dB, order " << order << ", g" << k + 1;
    }
  }
}

TEST(ChebyshevPrototype, RippleOfTwentyDecibelsReturnLoss) {
  EXPECT_NEAR(RippleFromReturnLoss(20.0), 0.043648, 1e-6);
  EXPECT_NEAR(RippleFromReturnLoss(10.0), 0.457575, 1e-6);
}

// Insertion loss (dB) of the ladder g1 (series L), g2 (shunt C), ... between g0 and g(n+1) at the
// normalised frequency w, by the ABCD matrix of the chain.
double LadderInsertionLoss(const std::vector<double>& g, double w) {
  using C = std::complex<double>;
  const int n = static_cast<int>(g.size()) - 2;
  C a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  for (int k = 1; k <= n; ++k) {
    const C z(0.0, w * g[k]);
    if (k % 2 == 1) {  // series element: [1 z; 0 1]
      b = a * z + b;
      d = c * z + d;
    } else {  // shunt element: [1 0; y 1]
      a = a + b * z;
      c = c + d * z;
    }
  }
  const double r0 = g[0];
  // g(n+1) is the load resistance after a shunt last element (even n), its conductance after a series one.
  const double load = n % 2 == 0 ? g[n + 1] : 1.0 / g[n + 1];
  const C s21 = 2.0 * std::sqrt(r0 * load) / (a * load + b + c * r0 * load + d * r0);
  return -20.0 * std::log10(std::abs(s21));
}

TEST(ChebyshevPrototype, LadderHasTheRippleAtTheBandEdgeAndNoLossAtItsZeros) {
  for (int order = 1; order <= 20; ++order) {
    const double ripple = RippleFromReturnLoss(20.0);
    const std::vector<double> g = ChebyshevPrototype(order, ripple);
    EXPECT_NEAR(LadderInsertionLoss(g, 1.0), ripple, 1e-9) << "order " << order;
    // The reflection zeros of a Chebyshev response lie at w = cos((2k - 1) pi / 2n).
    for (int k = 1; k <= order; ++k) {
      const double zero = std::cos((2.0 * k - 1.0) * M_PI / (2.0 * order));
      EXPECT_NEAR(LadderInsertionLoss(g, zero), 0.0, 1e-9) << "order " << order << ", zero " << k;
    }
    // Every ripple maximum inside the band reaches the ripple, for even orders at w = 0 too.
    for (int k = 1; k < order; ++k) {
      EXPECT_NEAR(LadderInsertionLoss(g, std::cos(k * M_PI / order)), ripple, 1e-9) << "order " << order;
    }
  }
}

}  // namespace
