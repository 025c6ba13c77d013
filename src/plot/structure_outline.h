#pragma once

#include <span>
#include <string>
#include <vector>

namespace korvane {

// A point of the H-plane picture in millimetres: z along the guide from the outer end of section 0,
// y across it from the left wall of section 0 towards the right wall.
struct OutlinePoint {
  double z = 0.0;
  double y = 0.0;
  bool operator==(const OutlinePoint&) const = default;
};

// One section of the chain: its extent along the guide and its two walls.
struct OutlineSection {
  int index = 0;    // section number in the analysed order
  double z0 = 0.0;  // start and end along the guide (mm)
  double z1 = 0.0;
  double left = 0.0;  // left and right wall (mm)
  double right = 0.0;
};

// One junction between sections d and d + 1: where it stands and the aperture both sections share.
struct OutlineJunction {
  int number = 0;  // the discontinuity's number d in the analysed order
  double z = 0.0;
  double apertureLow = 0.0;   // the common opening from y = apertureLow to apertureHigh;
  double apertureHigh = 0.0;  // apertureHigh <= apertureLow when the sections do not overlap
};

// The H-plane outline of a chain of sections to scale, as the picture draws it: the walls as two
// staircases with two corners per section (its start and end), the junctions, the extent.
struct StructureOutline {
  double heightMm = 0.0;
  std::vector<OutlineSection> sections;
  std::vector<OutlinePoint> leftWall;   // (z_i, left_i), (z_i+1, left_i) for each section i
  std::vector<OutlinePoint> rightWall;  // likewise with right_i = left_i + width_i
  std::vector<OutlineJunction> junctions;
  double zMin = 0.0, zMax = 0.0, yMin = 0.0, yMax = 0.0;  // bounding box of the walls
};

// Builds the outline of sections 0 .. widths.size() - 1 from their widths and lengths (mm) and the
// offsets of the junctions (offsets[d]: left wall of section d + 1 from that of section d, mm;
// widths.size() - 1 of them are used). With a cutter's radius (mm), every concave corner of the
// walls is drawn as milled (model/milled_corners.h): each sharp corner point is replaced by points
// of its quarter circle, cut at the window's edge.
StructureOutline BuildOutline(std::span<const double> widthsMm, std::span<const double> lengthsMm,
                              std::span<const double> offsetsMm, double heightMm, double cornerRadiusMm = 0.0);

}  // namespace korvane
