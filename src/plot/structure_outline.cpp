/*
 * Lays the sections end to end to get sharp walls, then, with a positive radius, has RoundedWall
 * rebuild both walls from the finished sections, since a fillet depends on the neighbour at either
 * side. Junction apertures and the bounding box come from the sections, not the wall points, so
 * the radius does not change them.
 */
#include "plot/structure_outline.h"

#include <algorithm>

#include "model/milled_corners.h"

namespace korvane {

namespace {

// Points of each drawn quarter circle.
constexpr int kArcPoints = 12;

// The wall on one side with its concave corners rounded: the corner point of a section that ends
// (or starts) against a narrower neighbour replaced by the arc of its fillet.
std::vector<OutlinePoint> RoundedWall(const std::vector<OutlineSection>& sections, CornerSide side, double radius) {
  std::vector<OutlinePoint> wall;
  const bool left = side == CornerSide::left;
  auto at = [&](const OutlineSection& s) { return left ? s.left : s.right; };
  // The sign makes a positive step mean a narrower neighbour on either wall: a right wall at 20
  // beside one at 15 gives -1 * (15 - 20) = 5.
  const double inward = left ? 1.0 : -1.0;  // towards the inside of the channel
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const OutlineSection& s = sections[i];
    const double y = at(s);
    // The step to a neighbour whose wall stands inside this one's: a fillet at that end.
    auto step = [&](std::size_t other) { return inward * (at(sections[other]) - y); };
    const double startStep = i > 0 ? step(i - 1) : 0.0;
    const double endStep = i + 1 < sections.size() ? step(i + 1) : 0.0;
    auto arc = [&](double height, bool atStart) {
      const MilledCorner corner{0, 0, atStart ? CornerEnd::start : CornerEnd::end, side, radius, height};
      for (int k = 0; k <= kArcPoints; ++k) {
        // Runs so that z rises along the wall at both ends: with radius 3, k = 4 lies 1 from the
        // face at the start but 2 from it at the end.
        const double sFromFace = radius * (atStart ? static_cast<double>(k) : static_cast<double>(kArcPoints - k)) / kArcPoints;
        const double depth = FilletDepth(corner, sFromFace);
        if (k == (atStart ? 0 : kArcPoints)) continue;  // the face end: the neighbour's wall point stands there
        wall.push_back({atStart ? s.z0 + sFromFace : s.z1 - sFromFace, y + inward * depth});
      }
    };
    // The tolerance keeps rounding residue in the summed offsets from being drawn as a fillet.
    if (startStep > 1e-9 && radius > 0.0) {
      // Capped at the step: radius 3 against a step of 2 puts the point on the neighbour's wall,
      // while a step of 5 leaves a straight face beyond the first 3.
      wall.push_back({s.z0, y + inward * std::min(startStep, radius)});
      arc(startStep, true);
    } else {
      wall.push_back({s.z0, y});
    }
    if (endStep > 1e-9 && radius > 0.0) {
      arc(endStep, false);
      wall.push_back({s.z1, y + inward * std::min(endStep, radius)});
    } else {
      wall.push_back({s.z1, y});
    }
  }
  return wall;
}

}  // namespace

StructureOutline BuildOutline(std::span<const double> widths, std::span<const double> lengths,
                              std::span<const double> offsets, double heightMm, double cornerRadiusMm) {
  StructureOutline outline;
  outline.heightMm = heightMm;
  const std::size_t count = std::min(widths.size(), lengths.size());
  double z = 0.0;
  double left = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    // Offsets accumulate from section to section; a missing one counts as 0 and continues the left
    // wall straight.
    if (i > 0) left += i - 1 < offsets.size() ? offsets[i - 1] : 0.0;
    OutlineSection section;
    section.index = static_cast<int>(i);
    section.z0 = z;
    section.z1 = z + lengths[i];
    section.left = left;
    section.right = left + widths[i];
    outline.sections.push_back(section);
    outline.leftWall.push_back({section.z0, section.left});
    outline.leftWall.push_back({section.z1, section.left});
    outline.rightWall.push_back({section.z0, section.right});
    outline.rightWall.push_back({section.z1, section.right});
    z = section.z1;
  }
  if (cornerRadiusMm > 0.0) {
    outline.leftWall = RoundedWall(outline.sections, CornerSide::left, cornerRadiusMm);
    outline.rightWall = RoundedWall(outline.sections, CornerSide::right, cornerRadiusMm);
  }
  // The bound is written as d + 1 because size() - 1 would wrap round for an empty chain. Walls 0
  // to 20 against 5 to 15 share the aperture 5 to 15.
  for (std::size_t d = 0; d + 1 < outline.sections.size(); ++d) {
    const OutlineSection& a = outline.sections[d];
    const OutlineSection& b = outline.sections[d + 1];
    outline.junctions.push_back({static_cast<int>(d), a.z1, std::max(a.left, b.left), std::min(a.right, b.right)});
  }
  if (!outline.sections.empty()) {
    outline.zMin = outline.sections.front().z0;
    outline.zMax = outline.sections.back().z1;
    outline.yMin = outline.sections.front().left;
    outline.yMax = outline.sections.front().right;
    for (const OutlineSection& section : outline.sections) {
      outline.yMin = std::min(outline.yMin, section.left);
      outline.yMax = std::max(outline.yMax, section.right);
    }
  }
  return outline;
}

}  // namespace korvane
