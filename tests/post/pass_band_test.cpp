// The pass band: the -3 dB run around the largest |S21|, edges interpolated in dB, worst return loss
// inside it; on made-up sweeps whose answers are known, and on stored filter responses.
#include "post/pass_band.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using korvane::FindPassBand;
using korvane::PassBand;

struct Sweep {
  std::vector<double> f, s21, s11;
};

struct Case {
  const char* what;
  Sweep sweep;
  bool found;
  double lower, upper;
  bool lowerOpen, upperOpen;
  double worstReturnLoss;
  double centreLoss;
};

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();

TEST(PassBand, MadeUpSweepsWhoseAnswersAreKnown) {
  const std::vector<Case> cases = {
      // -3 dB crossed half way from 1 to 2 (-6 -> 0) and a quarter of the way from 4 to 5 (-1 -> -9); the
      // centre 2.875 lies 7/8 of the way from 2 (0 dB) to 3 (-0.5 dB).
      {"one band",
       {{1, 2, 3, 4, 5}, {-6, 0, -0.5, -1, -9}, {-1, -20, -10, -7, -0.5}},
       true,
       1.5,
       4.25,
       false,
       false,
       7.0,
       0.4375},
      {"open at both ends", {{9, 10, 11}, {-1, -0.5, -2}, {-8, -12, -6}}, true, 9, 11, true, true, 6.0, 0.5},
      // Two runs: the narrower one holds the largest |S21|; its edges lie 7/9.9 of the way from -10 to -0.1.
      {"the run of the peak",
       {{1, 2, 3, 4, 5, 6, 7, 8}, {-2, -2, -2, -2, -10, -0.1, -10, -20}, {-5, -5, -5, -5, -1, -30, -1, 0}},
       true,
       5.0 + 7.0 / 9.9,
       7.0 - 7.0 / 9.9,
       false,
       false,
       30.0,
       0.1},
      {"nothing reaches -3 dB", {{1, 2, 3}, {-3.01, -10, -80}, {-1, -1, -1}}, false, 0, 0, false, false, 0, 0},
      {"a single point at the level", {{1, 2, 3}, {-9, -3, -9}, {-1, -2, -1}}, true, 2, 2, false, false, 2.0, 3.0},
      // A NaN point is below the level; no crossing can be interpolated from it, so the edge is the point.
      {"NaN", {{1, 2, 3, 4}, {-1, kNan, -0.5, -0.2}, {-4, kNan, -9, -11}}, true, 3.0, 4.0, false, true, 9.0, 0.35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PassBand band = FindPassBand(c.sweep.f, c.sweep.s21, c.sweep.s11);
    ASSERT_EQ(band.found, c.found);
    if (!c.found) continue;
    EXPECT_NEAR(band.lowerGHz, c.lower, 1e-12);
    EXPECT_NEAR(band.upperGHz, c.upper, 1e-12);
    EXPECT_EQ(band.lowerAtSweepEnd, c.lowerOpen);
    EXPECT_EQ(band.upperAtSweepEnd, c.upperOpen);
    EXPECT_DOUBLE_EQ(band.worstReturnLossDb, c.worstReturnLoss);
    EXPECT_DOUBLE_EQ(band.centreGHz, (c.lower + c.upper) / 2.0);
    EXPECT_NEAR(band.centreInsertionLossDb, c.centreLoss, 1e-12);
  }
}

TEST(PassBand, NaNPointEndsTheRun) {
  const Sweep s{{1, 2, 3, 4}, {-1, kNan, -0.5, -0.2}, {-4, kNan, -9, -11}};
  const PassBand band = FindPassBand(s.f, s.s21, s.s11);
  EXPECT_EQ(band.first, 2u);
  EXPECT_EQ(band.last, 3u);
  EXPECT_EQ(band.peak, 3u);
}

TEST(PassBand, FallingSweepGivesTheBandOfTheRisingOne) {
  const Sweep rising{{1, 2, 3, 4, 5}, {-6, 0, -0.5, -1, -9}, {-1, -20, -10, -7, -0.5}};
  Sweep falling = rising;
  std::reverse(falling.f.begin(), falling.f.end());
  std::reverse(falling.s21.begin(), falling.s21.end());
  std::reverse(falling.s11.begin(), falling.s11.end());
  const PassBand a = FindPassBand(rising.f, rising.s21, rising.s11);
  const PassBand b = FindPassBand(falling.f, falling.s21, falling.s11);
  EXPECT_DOUBLE_EQ(a.lowerGHz, b.lowerGHz);
  EXPECT_DOUBLE_EQ(a.upperGHz, b.upperGHz);
  EXPECT_EQ(a.worstReturnLossDb, b.worstReturnLossDb);
  EXPECT_DOUBLE_EQ(a.centreInsertionLossDb, b.centreInsertionLossDb);
  EXPECT_EQ(b.first, 1u);
  EXPECT_EQ(b.last, 3u);
}

// Column k of the data lines of a stored results file.
std::vector<double> Column(const std::string& text, int k) {
  std::vector<double> values;
  std::istringstream in(text);
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 5 || line.empty()) continue;
    std::istringstream fields(line);
    double v[4];
    fields >> v[0] >> v[1] >> v[2] >> v[3];
    values.push_back(v[k]);
  }
  return values;
}

TEST(PassBand, StoredFiltersHaveTheirBandBetweenTheNeighboursOfItsEdges) {
  for (const char* name : {"filter3", "filter5", "filter7", "lossy_filter3", "filter3_sym"}) {
    SCOPED_TRACE(name);
    const std::string text =
        testing_support::ReadWholeFile(testing_support::TestDataPath(std::string("regression/") + name + ".spv"));
    const std::vector<double> f = Column(text, 0), s11 = Column(text, 1), s21 = Column(text, 2);
    const PassBand band = FindPassBand(f, s21, s11);
    ASSERT_TRUE(band.found);
    // Every point of the run reaches -3 dB, the points beside it do not, and the peak is the largest.
    for (std::size_t k = band.first; k <= band.last; ++k) EXPECT_GE(s21[k], -3.0);
    ASSERT_GT(band.first, 0u);
    ASSERT_LT(band.last + 1, f.size());
    EXPECT_LT(s21[band.first - 1], -3.0);
    EXPECT_LT(s21[band.last + 1], -3.0);
    EXPECT_EQ(s21[band.peak], *std::max_element(s21.begin(), s21.end()));
    // The edges lie between the neighbouring points, where the straight line between them crosses -3 dB.
    EXPECT_GE(band.lowerGHz, f[band.first - 1]);
    EXPECT_LE(band.lowerGHz, f[band.first]);
    EXPECT_GE(band.upperGHz, f[band.last]);
    EXPECT_LE(band.upperGHz, f[band.last + 1]);
    EXPECT_NEAR(korvane::InterpolateAt(f, s21, band.lowerGHz), -3.0, 1e-9);
    EXPECT_NEAR(korvane::InterpolateAt(f, s21, band.upperGHz), -3.0, 1e-9);
    double worst = -1e300;
    for (std::size_t k = band.first; k <= band.last; ++k) worst = std::max(worst, s11[k]);
    EXPECT_EQ(band.worstReturnLossDb, -worst);
    EXPECT_GE(band.centreInsertionLossDb, -1e-9);  // a passive filter
  }
}

TEST(PassBand, RippleReturnLossLiesBetweenTheOutermostReflectionMinima) {
  struct RippleCase {
    const char* what;
    std::vector<double> s11;
    double ripple;
  };
  const std::vector<RippleCase> cases = {
      {"two minima: the worst point between them", {-4, -20, -15, -25, -4}, 15.0},
      {"three minima", {-4, -22, -18, -30, -16, -21, -4}, 16.0},
      {"one minimum: its value", {-4, -9, -26, -12, -4}, 26.0},
      {"no interior minimum: the deepest point", {-4, -6, -8}, 8.0},
  };
  for (const RippleCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> f, s21;
    for (std::size_t k = 0; k < c.s11.size(); ++k) {
      f.push_back(static_cast<double>(k + 1));
      s21.push_back(-0.1);
    }
    const PassBand band = FindPassBand(f, s21, c.s11);
    ASSERT_TRUE(band.found);
    EXPECT_EQ(band.rippleReturnLossDb, c.ripple);
  }
  // The three-cavity example: about 28 dB between its two reflection minima (the -3 dB run alone says ~3 dB).
  const std::string text = testing_support::ReadWholeFile(testing_support::TestDataPath("regression/filter3.spv"));
  const std::vector<double> f = Column(text, 0), s11 = Column(text, 1), s21 = Column(text, 2);
  const PassBand band = FindPassBand(f, s21, s11);
  EXPECT_NEAR(band.rippleReturnLossDb, 28.2, 0.3);
  EXPECT_LT(band.worstReturnLossDb, 3.5);
}

TEST(PassBand, InterpolationBetweenAndBeyondTheSweep) {
  const std::vector<double> f{1, 2, 4};
  const std::vector<double> v{10, 20, 0};
  EXPECT_EQ(korvane::InterpolateAt(f, v, 1.5), 15.0);
  EXPECT_EQ(korvane::InterpolateAt(f, v, 3.0), 10.0);
  EXPECT_EQ(korvane::InterpolateAt(f, v, 0.0), 10.0);
  EXPECT_EQ(korvane::InterpolateAt(f, v, 9.0), 0.0);
  const std::vector<double> down{4, 2, 1};
  const std::vector<double> w{0, 20, 10};
  EXPECT_EQ(korvane::InterpolateAt(down, w, 3.0), 10.0);
  EXPECT_EQ(korvane::InterpolateAt(down, w, 1.5), 15.0);
}

}  // namespace
