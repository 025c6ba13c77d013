#include "solver/junction_kernel.h"

#include <gtest/gtest.h>

using namespace korvane;

namespace {

struct RuleCase {
  const char* name;
  double a0, a1, offset;
  int basis;
  bool odd;
  long long rule;   // smallest K with m(K - 1) / max(a0, a1) >= m(B - 1) / aperture
  long long bound;  // 0, or B * min(a0, a1) / aperture rounded up
};

TEST(JunctionKernel, RuleAndSingularBoundFollowTheWavenumbers) {
  const RuleCase cases[] = {
      // Equal guides: the kernel modes are the basis functions.
      {"equal widths", 22.86, 22.86, 0.0, 100, false, 100, 0},
      {"equal widths, odd", 22.86, 22.86, 0.0, 100, true, 100, 0},
      // A centred iris of 10 mm in 22.86 mm: 2K - 1 >= 199 * 2.286 = 454.9 gives K = 228; seen
      // from its other side the same.
      {"centred iris", 22.86, 10.0, 6.43, 100, true, 228, 0},
      {"centred iris from inside", 10.0, 22.86, -6.43, 100, true, 228, 0},
      // Consecutive mode numbers: K >= 44 * 2.286 = 100.58.
      {"iris at the wall", 22.86, 10.0, 0.0, 44, false, 101, 0},
      // A jog of two equal guides by 10 mm: aperture 12.86 mm; K >= 44 * 22.86 / 12.86 = 78.2.
      {"jog", 22.86, 22.86, 10.0, 44, false, 79, 79},
      // A jog into a wider guide: aperture 17.86 mm, the bound by the narrower guide (22.86 mm).
      {"jog into a wider guide", 22.86, 30.0, 5.0, 44, false, 74, 57},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RuleKernelCount(c.basis, c.odd, c.a0, c.a1, c.offset), c.rule);
    EXPECT_EQ(SingularKernelBound(c.basis, c.a0, c.a1, c.offset), c.bound);
    // The rule never asks for fewer kernel elements than the bound.
    EXPECT_GE(RuleKernelCount(c.basis, c.odd, c.a0, c.a1, c.offset), c.bound);
  }
}

TEST(JunctionKernel, ApertureOfTheJunction) {
  const JunctionAperture jog = ApertureOf(22.86, 22.86, 10.0);
  EXPECT_DOUBLE_EQ(jog.low, 10.0);
  EXPECT_NEAR(jog.width, 12.86, 1e-12);
  EXPECT_TRUE(jog.narrowerThanBoth);
  EXPECT_FALSE(ApertureOf(22.86, 10.0, 6.43).narrowerThanBoth);  // the narrower guide is the aperture
  EXPECT_FALSE(ApertureOf(10.0, 22.86, -3.0).narrowerThanBoth);
  EXPECT_LE(ApertureOf(10.0, 5.0, 12.0).width, 0.0);  // the guides do not overlap
  EXPECT_FALSE(ApertureOf(10.0, 5.0, 12.0).narrowerThanBoth);
}

TEST(JunctionKernel, HairlineApertureAsksForALargeButFiniteCount) {
  // Two 100 m guides overlapping by a picometre: the counts saturate instead of overflowing.
  const long long rule = RuleKernelCount(1600, false, 100.0, 100.0, 100.0 - 1e-12);
  const long long bound = SingularKernelBound(1600, 100.0, 100.0, 100.0 - 1e-12);
  EXPECT_GE(rule, 1000000000LL);
  EXPECT_EQ(rule, bound);
  EXPECT_LE(rule, 1000000000000000LL);
}

}  // namespace
