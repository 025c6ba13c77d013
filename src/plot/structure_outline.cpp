#include "plot/structure_outline.h"

#include <algorithm>

namespace korvane {

StructureOutline BuildOutline(std::span<const double> widths, std::span<const double> lengths,
                              std::span<const double> offsets, double heightMm) {
  StructureOutline outline;
  outline.heightMm = heightMm;
  const std::size_t count = std::min(widths.size(), lengths.size());
  double z = 0.0;
  double left = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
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
