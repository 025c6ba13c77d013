#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "model/milled_corners.h"

using namespace korvane;

namespace {

// A cavity between two ports: guides 22.86 mm wide, an iris window of windowMm whose left wall stands
// leftMm inside the guide's, 2 mm thick, cavities cavityMm long (SI units, as read).
StructureDescription Iris(double windowMm, double leftMm, double cavityMm = 10.0) {
  StructureDescription s;
  s.discontinuityCount = 4;
  s.cascadeCount = 4;
  s.sectionWidth = {22.86e-3, windowMm * 1e-3, 22.86e-3, windowMm * 1e-3, 22.86e-3};
  s.sectionLength = {10e-3, 2e-3, cavityMm * 1e-3, 2e-3, 10e-3};
  s.offset = {leftMm * 1e-3, -leftMm * 1e-3, leftMm * 1e-3, -leftMm * 1e-3};
  s.lines.section = {20, 21, 22, 23, 24};
  s.lines.offset = {26, 26, 26, 26};
  return s;
}

double TotalLength(const StructureDescription& s) {
  double sum = 0.0;
  for (int i = 0; i <= s.cascadeCount; ++i) sum += s.sectionLength[static_cast<std::size_t>(i)];
  return sum;
}

// The metal the staircase adds inside the guides' walls: the sum over steps of (guide width - step
// width) times the step's length, for the sections whose walls are the guide's.
double AddedMetal(const StructureDescription& s, double guide) {
  double area = 0.0;
  for (int i = 0; i <= s.cascadeCount; ++i) {
    const double w = s.sectionWidth[static_cast<std::size_t>(i)];
    if (w > 0.75 * guide && w < guide - 1e-12) area += (guide - w) * s.sectionLength[static_cast<std::size_t>(i)];
  }
  return area;
}

// The left walls of every section from that of section 0.
std::vector<double> LeftWalls(const StructureDescription& s) {
  std::vector<double> walls{0.0};
  for (int d = 0; d < s.cascadeCount; ++d) walls.push_back(walls.back() + s.offset[static_cast<std::size_t>(d)]);
  return walls;
}

struct GeometryCase {
  const char* name;
  double window, left, radius;
  int corners;          // concave corners rounded
  double filletArea;    // metal of all fillets (mm^2): (1 - pi/4) R^2 each, or less where cut
};

constexpr double kQuarter = 1.0 - std::numbers::pi / 4.0;

class MilledCornerGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(MilledCornerGeometry, StaircaseHoldsTheFilletsAndKeepsTheWalls) {
  const GeometryCase& c = GetParam();
  StructureDescription s = Iris(c.window, c.left);
  EXPECT_EQ(static_cast<int>(FindMilledCorners(s, c.radius * 1e-3).size()), c.corners);
  const double length = TotalLength(s);
  constexpr int kSteps = 8;
  CollectingMessageSink sink;
  ASSERT_TRUE(ApplyMilledCorners(s, c.radius, kSteps, sink));
  EXPECT_TRUE(sink.messages.empty());
  EXPECT_EQ(s.cascadeCount, s.discontinuityCount);
  EXPECT_EQ(s.sectionWidth.size(), static_cast<std::size_t>(s.cascadeCount) + 1);
  EXPECT_EQ(s.lines.section.size(), s.sectionWidth.size());
  // 5 sections, each rounded end replaced by kSteps steps beside what is left of the section.
  const int roundedEnds = 4;  // both cavity ends and both port ends carry corners in every case
  EXPECT_EQ(s.cascadeCount + 1, 5 + roundedEnds * kSteps);
  EXPECT_NEAR(TotalLength(s), length, 1e-15);
  // The metal added is that of the fillets; the right-hand walls and the ports' walls stay put.
  EXPECT_NEAR(AddedMetal(s, 22.86e-3), c.filletArea * 1e-6, 1e-12);
  const std::vector<double> walls = LeftWalls(s);
  EXPECT_NEAR(walls.back(), 0.0, 1e-15);
  for (std::size_t i = 0; i < walls.size(); ++i) {
    EXPECT_GE(walls[i], -1e-15) << i;
    EXPECT_LE(walls[i] + s.sectionWidth[i], 22.86e-3 + 1e-15) << i;
  }
  // Every step is no deeper than the wall's step at its junction (a cut fillet ends at the window).
  for (std::size_t i = 0; i < walls.size(); ++i) EXPECT_LE(walls[i], c.left * 1e-3 + 1e-15) << i;
}

const double kCutHeight = 0.5, kCutRadius = 1.0;
// A fillet of radius R cut at h from the wall: h s_cut plus the arc's area beyond s_cut.
double CutFilletArea() {
  const double r = kCutRadius, h = kCutHeight;
  const double sCut = r - std::sqrt(2 * r * h - h * h);
  const double u = r - sCut;  // integral of r - sqrt(r^2 - (r - s)^2) from sCut to r
  const double arc = r * (r - sCut) - 0.5 * (u * std::sqrt(r * r - u * u) + r * r * std::asin(u / r));
  return h * sCut + arc;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MilledCornerGeometry,
    testing::Values(GeometryCase{"CentredIris", 10.0, 6.43, 2.0, 8, 8 * kQuarter * 4.0},
                    GeometryCase{"OffCentreIris", 10.0, 3.0, 2.0, 8, 8 * kQuarter * 4.0},
                    GeometryCase{"WindowReachingOneWall", 10.0, 0.0, 2.0, 4, 4 * kQuarter * 4.0},
                    GeometryCase{"FilletCutAtTheWindowEdge", 12.0, kCutHeight, kCutRadius, 8,
                                 4 * CutFilletArea() + 4 * kQuarter * kCutRadius * kCutRadius}),
    [](const testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

TEST(MilledCorners, ZeroRadiusLeavesTheStructureAsItIs) {
  StructureDescription s = Iris(10.0, 6.43);
  const StructureDescription before = s;
  CollectingMessageSink sink;
  ASSERT_TRUE(ApplyMilledCorners(s, 0.0, 8, sink));
  EXPECT_EQ(s.sectionWidth, before.sectionWidth);
  EXPECT_EQ(s.sectionLength, before.sectionLength);
  EXPECT_EQ(s.offset, before.offset);
  EXPECT_EQ(s.discontinuityCount, before.discontinuityCount);
  EXPECT_TRUE(FindMilledCorners(s, 0.0).empty());
}

TEST(MilledCorners, StaircaseOfACentredIrisStaysCentred) {
  StructureDescription s = Iris(10.0, 6.43);
  CollectingMessageSink sink;
  ASSERT_TRUE(ApplyMilledCorners(s, 2.0, 8, sink));
  for (int d = 0; d < s.cascadeCount; ++d) {
    const auto i = static_cast<std::size_t>(d);
    EXPECT_NEAR(s.offset[i], 0.5 * (s.sectionWidth[i] - s.sectionWidth[i + 1]), 1e-15) << d;
  }
}

TEST(MilledCorners, FilletDepthIsTheQuarterCircle) {
  const MilledCorner corner{0, 0, CornerEnd::end, CornerSide::left, 2e-3, 5e-3};
  EXPECT_DOUBLE_EQ(FilletDepth(corner, 0.0), 2e-3);
  EXPECT_DOUBLE_EQ(FilletDepth(corner, 2e-3), 0.0);
  EXPECT_NEAR(FilletDepth(corner, 1e-3), 2e-3 - std::sqrt(3.0) * 1e-3, 1e-18);
  EXPECT_NEAR(MeanFilletDepth(corner, 0.0, 2e-3) * 2e-3, kQuarter * 4e-6, 1e-18);
}

struct RefusalCase {
  const char* name;
  double window, radius, cavity;
  const char* message;
};

class MilledCornerRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(MilledCornerRefusal, NamesTheJunction) {
  const RefusalCase& c = GetParam();
  StructureDescription s = Iris(c.window, 0.5 * (22.86 - c.window), c.cavity);
  CollectingMessageSink sink;
  EXPECT_FALSE(ApplyMilledCorners(s, c.radius, 8, sink));
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_EQ(sink.messages[0].text, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MilledCornerRefusal,
    testing::Values(RefusalCase{"WindowNarrowerThanTheCutter", 10.0, 5.5, 12.0,
                                "Junction 0: its window (10 mm) is narrower than the cutter's diameter (11 mm)"},
                    RefusalCase{"RadiusOverHalfTheCavity", 10.0, 2.0, 3.0,
                                "Junctions 1 and 2: the corner radius 2 mm is more than half the length of "
                                "section 2 (3 mm) between them"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
