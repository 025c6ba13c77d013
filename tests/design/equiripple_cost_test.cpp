// The equiripple cost and the band measures on responses of known form.
#include "design/equiripple_cost.h"

#include <gtest/gtest.h>

#include <cmath>

#include "design/band_measures.h"

namespace {

using namespace korvane::design;

constexpr double kF1 = 9.8e9, kF2 = 10.2e9;

// |S11| and |S21| (dB) of the Chebyshev response of the order with return loss 20 dB at its ripple
// maxima over f1 .. f2 (edges scaled by stretch about the centre), in the variable x linear in f.
void Chebyshev(int order, double stretch, double f, double& s11Db, double& s21Db) {
  const double epsilon2 = 1.0 / (std::pow(10.0, 2.0) - 1.0);  // |S11|^2 = 0.01 at T^2 = 1
  const double x = (f - 0.5 * (kF1 + kF2)) / (0.5 * (kF2 - kF1) * stretch);
  const double t = std::fabs(x) <= 1.0 ? std::cos(order * std::acos(x)) : std::cosh(order * std::acosh(std::fabs(x)));
  const double reflected = epsilon2 * t * t / (1.0 + epsilon2 * t * t);
  s11Db = 10.0 * std::log10(std::max(reflected, 1e-30));
  s21Db = 10.0 * std::log10(1.0 - reflected);
}

std::vector<double> ReflectionAt(const EquirippleSamples& samples, int order, double stretch) {
  std::vector<double> s11;
  for (double f : samples.frequencyHz) {
    double r, t;
    Chebyshev(order, stretch, f, r, t);
    s11.push_back(r);
  }
  return s11;
}

TEST(EquirippleCost, SamplesCoverTheBandWithBothEdgesExact) {
  for (int order : {1, 3, 7, 20}) {
    const EquirippleSamples samples = ChooseEquirippleSamples(kF1, kF2, order);
    EXPECT_GE(samples.frequencyHz.size(), 40u);
    EXPECT_LE(samples.frequencyHz.size(), 80u);
    EXPECT_EQ(samples.frequencyHz[samples.bandFirst], kF1);
    EXPECT_EQ(samples.frequencyHz[samples.bandLast], kF2);
    for (std::size_t i = 1; i < samples.frequencyHz.size(); ++i) {
      EXPECT_GT(samples.frequencyHz[i], samples.frequencyHz[i - 1]);
    }
    EXPECT_LT(samples.frequencyHz.front(), kF1);
    EXPECT_GT(samples.frequencyHz.back(), kF2);
  }
}

TEST(EquirippleCost, VanishesOnlyForTheEquirippleResponseOnTheBand) {
  for (int order : {2, 3, 5, 7, 9}) {
    const EquirippleSamples samples = ChooseEquirippleSamples(kF1, kF2, order);
    EXPECT_LT(EquirippleCost(samples, ReflectionAt(samples, order, 1.0), 20.0, order), 1e-3) << order;
    // 1 % too narrow or too wide: the edges and the outside points show it.
    EXPECT_GT(EquirippleCost(samples, ReflectionAt(samples, order, 0.99), 20.0, order), 0.1) << order;
    EXPECT_GT(EquirippleCost(samples, ReflectionAt(samples, order, 1.01), 20.0, order), 0.1) << order;
    // Ripples 1 dB low: every maximum and both edges are off by 1 dB.
    std::vector<double> low = ReflectionAt(samples, order, 1.0);
    for (double& v : low) v -= 1.0;
    EXPECT_NEAR(EquirippleCost(samples, low, 20.0, order), order + 1.0, 0.15) << order;
    // A lower order reaches -20 dB at the edges but lacks maxima: each missing one costs 100.
    EXPECT_GE(EquirippleCost(samples, ReflectionAt(samples, 1, 1.0), 20.0, order), 100.0 * (order - 1)) << order;
  }
}

TEST(BandMeasures, PassBandAndLevelBandOfAChebyshevResponse) {
  SampledResponse response;
  for (int i = 0; i <= 2000; ++i) {
    const double f = 9.0e9 + 2.0e9 * i / 2000;
    double r, t;
    Chebyshev(5, 1.0, f, r, t);
    response.frequencyHz.push_back(f);
    response.s11Db.push_back(r);
    response.s21Db.push_back(t);
  }
  const BandMeasures measures = MeasureBand(response, 20.0, kF1, kF2);
  ASSERT_TRUE(measures.passBandFound);
  ASSERT_TRUE(measures.levelBandFound);
  EXPECT_NEAR(measures.levelBandLowHz, kF1, 0.1e6);
  EXPECT_NEAR(measures.levelBandHighHz, kF2, 0.1e6);
  EXPECT_NEAR(measures.worstReturnLossDb, 20.0, 0.01);
  // -3 dB where epsilon T_5(x) = 1: x = cosh(acosh(1 / epsilon) / 5).
  const double x3 = std::cosh(std::acosh(std::sqrt(99.0)) / 5.0);
  EXPECT_NEAR(measures.passBandHighHz, 10.0e9 + 0.2e9 * x3, 0.2e6);
  EXPECT_NEAR(measures.passBandLowHz, 10.0e9 - 0.2e9 * x3, 0.2e6);
  EXPECT_EQ(response.frequencyHz[measures.levelLowOutside] < kF1, true);
  EXPECT_EQ(response.frequencyHz[measures.levelHighOutside] > kF2, true);

  // Nothing passes: no bands; a response with no point within f1 .. f2 has no worst value.
  SampledResponse stop{{9e9, 9.1e9}, {-0.1, -0.1}, {-30.0, -30.0}};
  const BandMeasures none = MeasureBand(stop, 20.0, kF1, kF2);
  EXPECT_FALSE(none.passBandFound);
  EXPECT_FALSE(none.levelBandFound);
  EXPECT_EQ(none.worstReturnLossDb, 0.0);
}

}  // namespace
