// The geometry the structure picture is drawn from: corner coordinates of the walls, the junctions, and
// the outline of a structure file exactly as the analysis prepares it (thermal expansion, reversal).
#include "plot/structure_outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/structure_file_builder.h"
#include "plot/structure_picture.h"
#include "support/test_support.h"

namespace {

using korvane::OutlinePoint;
using testing_support::StructureValues;

void ExpectCorners(const std::vector<OutlinePoint>& actual, const std::vector<OutlinePoint>& expected,
                   double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_NEAR(actual[k].z, expected[k].z, tolerance) << "corner " << k;
    EXPECT_NEAR(actual[k].y, expected[k].y, tolerance) << "corner " << k;
  }
}

TEST(StructureOutline, WallsStepByTheOffsetsAndTheWidths) {
  // 20 mm guide, 10 mm long; an iris 8 mm wide, 2 mm long, its left wall 3 mm in; a 15 mm guide whose
  // left wall lies 1 mm to the left of the iris's.
  const std::vector<double> widths{20.0, 8.0, 15.0};
  const std::vector<double> lengths{10.0, 2.0, 5.0};
  const std::vector<double> offsets{3.0, -1.0};
  const korvane::StructureOutline outline = korvane::BuildOutline(widths, lengths, offsets, 10.0);
  ExpectCorners(outline.leftWall, {{0, 0}, {10, 0}, {10, 3}, {12, 3}, {12, 2}, {17, 2}}, 0.0);
  ExpectCorners(outline.rightWall, {{0, 20}, {10, 20}, {10, 11}, {12, 11}, {12, 17}, {17, 17}}, 0.0);
  ASSERT_EQ(outline.junctions.size(), 2u);
  EXPECT_EQ(outline.junctions[0].number, 0);
  EXPECT_EQ(outline.junctions[0].z, 10.0);
  EXPECT_EQ(outline.junctions[0].apertureLow, 3.0);
  EXPECT_EQ(outline.junctions[0].apertureHigh, 11.0);
  EXPECT_EQ(outline.junctions[1].apertureLow, 3.0);
  EXPECT_EQ(outline.junctions[1].apertureHigh, 11.0);
  EXPECT_EQ(outline.zMin, 0.0);
  EXPECT_EQ(outline.zMax, 17.0);
  EXPECT_EQ(outline.yMin, 0.0);
  EXPECT_EQ(outline.yMax, 20.0);
  EXPECT_EQ(outline.heightMm, 10.0);
}

TEST(StructureOutline, SectionsThatDoNotOverlapShowAnEmptyAperture) {
  const std::vector<double> widths{10.0, 5.0};
  const std::vector<double> lengths{1.0, 1.0};
  const std::vector<double> offsets{12.0};
  const korvane::StructureOutline outline = korvane::BuildOutline(widths, lengths, offsets, 5.0);
  ASSERT_EQ(outline.junctions.size(), 1u);
  EXPECT_GE(outline.junctions[0].apertureLow, outline.junctions[0].apertureHigh);
  EXPECT_EQ(outline.yMax, 17.0);
}

// An offset structure as a file: section widths 22.86 / 10 / 22.86 / 12 / 22.86 with the offsets
// code 2 (2 mm), 1 (centred), 2 (-3 mm), 1 (centred).
StructureValues OffsetStructure() {
  StructureValues values;
  values.sections = {{22.86, 10.0}, {10.0, 2.0}, {22.86, 15.0}, {12.0, 3.0}, {22.86, 8.0}};
  values.offsets = {{2, 2.0}, {1, 0.0}, {2, -3.0}, {1, 0.0}};
  return values;
}

// The walls of the offset structure (mm) scaled by factor, sections in file order.
struct FileWalls {
  std::vector<double> z;     // section starts, then the end
  std::vector<double> left;  // left wall of each section
  std::vector<double> width;
};

FileWalls OffsetWalls(double factor) {
  FileWalls walls;
  const double widths[] = {22.86, 10.0, 22.86, 12.0, 22.86};
  const double lengths[] = {10.0, 2.0, 15.0, 3.0, 8.0};
  // Left walls: 0; 2 (code 2); centred on the next: + (10 - 22.86) / 2; -3 (code 2); centred: + (12 - 22.86) / 2.
  const double left[] = {0.0, 2.0, 2.0 - 6.43, 2.0 - 6.43 - 3.0, 2.0 - 6.43 - 3.0 - 5.43};
  double z = 0.0;
  for (int i = 0; i < 5; ++i) {
    walls.z.push_back(z * factor);
    walls.left.push_back(left[i] * factor);
    walls.width.push_back(widths[i] * factor);
    z += lengths[i];
  }
  walls.z.push_back(z * factor);
  return walls;
}

TEST(StructurePicture, OffsetStructureAsTheAnalysisPreparesIt) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.File("offset.iv");
  StructureValues values = OffsetStructure();
  values.temperature = 125.0;  // thermal factor 1 + 17e-6 * 100
  values.expansion = 17.0;
  testing_support::WriteWholeFile(path, testing_support::StructureFileText(values));
  korvane::StructurePicture picture;
  std::string problem;
  ASSERT_TRUE(korvane::LoadStructurePicture(path, picture, problem)) << problem;
  EXPECT_EQ(picture.title, "Test structure");  // the first title line
  const double factor = 1.0 + 17e-6 * 100.0;
  const FileWalls walls = OffsetWalls(factor);
  std::vector<OutlinePoint> left, right;
  for (int i = 0; i < 5; ++i) {
    left.push_back({walls.z[i], walls.left[i]});
    left.push_back({walls.z[i + 1], walls.left[i]});
    right.push_back({walls.z[i], walls.left[i] + walls.width[i]});
    right.push_back({walls.z[i + 1], walls.left[i] + walls.width[i]});
  }
  ExpectCorners(picture.outline.leftWall, left, 1e-9);
  ExpectCorners(picture.outline.rightWall, right, 1e-9);
  EXPECT_NE(picture.caption.find("thermal expansion factor 1.001700"), std::string::npos) << picture.caption;
}

TEST(StructurePicture, ReversedStructureIsDrawnAsAnalysed) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.File("reversed.iv");
  StructureValues values = OffsetStructure();
  values.portOrder = 2;
  testing_support::WriteWholeFile(path, testing_support::StructureFileText(values));
  korvane::StructurePicture picture;
  std::string problem;
  ASSERT_TRUE(korvane::LoadStructurePicture(path, picture, problem)) << problem;
  // Fed at the last section: the sections in reverse order, each step of the left wall reversed.
  const FileWalls walls = OffsetWalls(1.0);
  const double total = walls.z.back();
  std::vector<OutlinePoint> left;
  const double shift = walls.left[4];  // the reversed chain starts at the file's last section
  for (int i = 4; i >= 0; --i) {
    left.push_back({total - walls.z[i + 1], walls.left[i] - shift});
    left.push_back({total - walls.z[i], walls.left[i] - shift});
  }
  ExpectCorners(picture.outline.leftWall, left, 1e-9);
  EXPECT_NE(picture.caption.find("reversed (port order 2)"), std::string::npos) << picture.caption;
}

TEST(StructurePicture, FilesTheAnalysisRefusesSayWhy) {
  testing_support::TemporaryFolder folder;
  korvane::StructurePicture picture;
  std::string problem;
  EXPECT_FALSE(korvane::LoadStructurePicture(folder.File("none.iv"), picture, problem));
  EXPECT_EQ(problem, folder.File("none.iv") + ": no such structure file");
  const std::string path = folder.File("bad.iv");
  StructureValues values = OffsetStructure();
  values.modeCount = 0;
  testing_support::WriteWholeFile(path, testing_support::StructureFileText(values));
  EXPECT_FALSE(korvane::LoadStructurePicture(path, picture, problem));
  EXPECT_EQ(problem, path + ": Inconsistent structure data: number of modes = 0 (must be at least 1)");
}

}  // namespace

// A centred iris 10 mm wide between guides 22.86 mm wide, and an off-centre one whose left wall
// stands 0.5 mm inside the guide's: with a 1 mm cutter, every concave corner becomes a quarter
// circle tangent to the wall and the face, cut at the window's edge where the face is shorter.
TEST(StructureOutline, MilledCornersAreDrawnAsArcs) {
  const std::vector<double> widths = {22.86, 10.0, 22.86}, lengths = {5.0, 2.0, 5.0};
  for (const double leftStep : {6.43, 0.5}) {
    SCOPED_TRACE(leftStep);
    const std::vector<double> offsets = {leftStep, -leftStep};
    const korvane::StructureOutline outline = korvane::BuildOutline(widths, lengths, offsets, 10.16, 1.0);
    const double radius = 1.0;
    // Every wall point lies in the channel and the arcs keep to the circle of radius 1 around their
    // centres (z = 5 - 1 or 7 + 1, y = 1 or 22.86 - 1), or on the cut at the window's edge.
    int onArcs = 0;
    for (const OutlinePoint& p : outline.leftWall) {
      EXPECT_GE(p.y, -1e-12);
      const bool beforeIris = p.z > 5.0 - radius - 1e-12 && p.z < 5.0 - 1e-12;
      const bool afterIris = p.z > 7.0 + 1e-12 && p.z < 7.0 + radius + 1e-12;
      if (!(beforeIris || afterIris)) continue;
      const double centreZ = beforeIris ? 5.0 - radius : 7.0 + radius;
      const double distance = std::hypot(p.z - centreZ, p.y - radius);
      if (p.y < std::min(leftStep, radius) - 1e-12) {
        EXPECT_NEAR(distance, radius, 1e-12) << p.z << " " << p.y;
        ++onArcs;
      } else {
        EXPECT_NEAR(p.y, std::min(leftStep, radius), 1e-12);  // the cut, level with the iris's wall
      }
    }
    EXPECT_GE(onArcs, 2 * 6);
    for (const OutlinePoint& p : outline.rightWall) EXPECT_LE(p.y, 22.86 + 1e-12);
    // Without a radius the walls are the sharp staircase.
    EXPECT_EQ(korvane::BuildOutline(widths, lengths, offsets, 10.16).leftWall.size(), 6u);
  }
}
