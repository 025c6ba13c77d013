/*
 * Rounds a structure with long decimal dimensions to a grid given in mm and checks the stored
 * values, the written text and the messages for grids out of range. Expected values are written as
 * number * 0.001 because they are compared exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/machining_grid.h"
#include "model/structure_writer.h"

using namespace korvane;

namespace {

// The first offset is exactly centred and the second is not, so both ways of rounding an offset
// are exercised.
StructureDescription Optimised() {
  StructureDescription s;
  s.discontinuityCount = 2;
  s.cascadeCount = 2;
  s.sectionWidth = {22.86e-3, 12.123523722574012e-3, 22.86e-3};
  s.sectionLength = {10e-3, 2.0004999e-3, 14.57325e-3};
  s.offset = {(22.86e-3 - 12.123523722574012e-3) * 0.5, 1.23456789e-3};
  return s;
}

TEST(MachiningGrid, DimensionsLandOnTheGridAndTheirTextIsShort) {
  StructureDescription s = Optimised();
  RoundToMachiningGrid(s, 0.001);
  EXPECT_EQ(s.sectionWidth[1], 12.124 * 0.001);
  EXPECT_EQ(s.sectionLength[1], 2.0 * 0.001);
  EXPECT_EQ(s.sectionLength[2], 14.573 * 0.001);
  EXPECT_EQ(s.offset[0], (s.sectionWidth[0] - s.sectionWidth[1]) * 0.5);  // centred stays centred
  EXPECT_EQ(s.offset[1], 1.235 * 0.001);
  const std::string text = StructureFileText(s, {"t", "t", "t"});
  EXPECT_NE(text.find("12.124"), std::string::npos) << text;
  EXPECT_EQ(text.find("12.1235"), std::string::npos) << text;
}

TEST(MachiningGrid, CoarserGridAndBadGrids) {
  StructureDescription s = Optimised();
  RoundToMachiningGrid(s, 0.05);
  // 12.1235 / 0.05 is about 242.47, which rounds to 242 steps, or 12.1 mm.
  EXPECT_EQ(s.sectionWidth[1], 12.1 * 0.001);
  EXPECT_EQ(s.sectionLength[2], 14.55 * 0.001);
  EXPECT_TRUE(MachiningGridProblem(0.001).empty());
  EXPECT_EQ(MachiningGridProblem(0.0), "the machining grid 0 mm is outside 0.000001 .. 1 mm");
  EXPECT_FALSE(MachiningGridProblem(2.0).empty());
}

}  // namespace
