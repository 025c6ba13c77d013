#include "tolerance/error_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

using korvane::ErrorStream;
using korvane::NormalQuantile;
using korvane::SeriesLog;

TEST(SeriesLog, AgreesWithTheLibraryToAnUlpOrTwo) {
  for (const double x :
       {1e-300, 0.0013498980316300945, 0.1, 0.5, 0.70710678, 0.7071068, 0.9999999, 1.0, 1.5, 2.0, 123456.789, 1e300}) {
    EXPECT_NEAR(SeriesLog(x), std::log(x), 4e-16 * std::fabs(std::log(x)) + 1e-300) << x;
  }
  EXPECT_EQ(SeriesLog(1.0), 0.0);
}

TEST(NormalQuantile, KnownQuantilesAndTheInverseOfTheDistribution) {
  EXPECT_NEAR(NormalQuantile(0.975), 1.959963984540054, 1e-15);
  EXPECT_EQ(NormalQuantile(0.5), 0.0);
  EXPECT_NEAR(NormalQuantile(korvane::kNormalBelowMinus3), -3.0, 1e-14);
  EXPECT_NEAR(NormalQuantile(1e-10), -6.361340902404056, 1e-13);
  for (double p = 0.0005; p < 1.0; p += 0.0125) {
    const double z = NormalQuantile(p);
    EXPECT_NEAR(0.5 * std::erfc(-z / std::sqrt(2.0)), p, 1e-15 + 1e-14 * p) << p;
    EXPECT_NEAR(NormalQuantile(1.0 - p), -z, 1e-13) << p;  // symmetric, to the rounding of 1 - p
  }
}

TEST(ErrorStream, TheEngineIsTheStandardOne) {
  // The C++ standard fixes the 10000th output of a default-seeded std::mt19937_64.
  std::mt19937_64 engine;
  engine.discard(9999);
  EXPECT_EQ(engine(), 9981545732273789042ULL);
}

TEST(ErrorStream, EachSampleHasAStreamOfItsOwnFixedForGood) {
  // These values pin the derivation of the streams, on which every stored tolerance table depends. An
  // independent implementation of the definitions (SplitMix64, MT19937-64 from its published
  // recurrence, AS241 with the platform's log) in Python gives the same bits.
  ErrorStream first(42, 1);
  const double u = first.Uniform();
  ErrorStream again(42, 1);
  EXPECT_EQ(again.Uniform(), u);
  ErrorStream other(42, 2);
  EXPECT_NE(other.Uniform(), u);
  ErrorStream otherSeed(43, 1);
  EXPECT_NE(otherSeed.Uniform(), u);
  EXPECT_EQ(u, 0x1.1e0c5b02ab5d4p-3) << std::hexfloat << u;
  ErrorStream normal(7, 1000);
  EXPECT_EQ(normal.TruncatedNormal(), 0x1.6e9ba146b17e2p-1);
}

TEST(ErrorStream, TruncatedNormalHasTheMomentsOfItsDistribution) {
  // Truncated at 3 sigma: mean 0, variance 1 - 6 phi(3) / (1 - 2 Phi(-3)) = 0.973336.
  constexpr int kCount = 200000;
  double sum = 0.0, squares = 0.0, largest = 0.0;
  for (int k = 1; k <= kCount / 10; ++k) {
    ErrorStream stream(2024, static_cast<std::uint64_t>(k));
    for (int i = 0; i < 10; ++i) {
      const double z = stream.TruncatedNormal();
      sum += z;
      squares += z * z;
      largest = std::max(largest, std::fabs(z));
    }
  }
  EXPECT_LE(largest, 3.0);
  EXPECT_GT(largest, 2.9);
  EXPECT_NEAR(sum / kCount, 0.0, 0.01);
  EXPECT_NEAR(squares / kCount, 0.973336, 0.01);
}

TEST(ErrorStream, UniformStaysInsideItsInterval) {
  ErrorStream stream(0, 0);
  double sum = 0.0;
  for (int i = 0; i < 100000; ++i) {
    const double u = stream.Uniform();
    ASSERT_GT(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double s = stream.SymmetricUniform();
    ASSERT_GT(s, -1.0);
    ASSERT_LT(s, 1.0);
    sum += s;
  }
  EXPECT_NEAR(sum / 100000, 0.0, 0.01);
}

}  // namespace
