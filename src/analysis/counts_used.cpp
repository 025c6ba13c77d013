/*
 * Gathers the basis, mode and kernel counts of an analysed structure and words them as one line,
 * giving the kernel elements as a single count or as a range over the cascaded junctions.
 */
#include "analysis/counts_used.h"

#include <algorithm>

namespace korvane {

CountsUsed CountsOf(const PreparedStructure& prepared, const Characterisation& characterisation) {
  const StructureDescription& s = prepared.structure();
  CountsUsed counts;
  counts.extended = s.extended;
  counts.basis = s.basisCount;
  counts.modes = s.modeCount;
  const std::vector<int>& kernels = characterisation.kernelCounts;
  if (!s.extended) {
    counts.kernelLow = counts.kernelHigh = s.kernelCount;
  } else if (!kernels.empty()) {
    // An empty list must not get here, since the end iterator it would yield cannot be
    // dereferenced; low and high then stay 0, which CountsLineText words as no junction.
    counts.kernelLow = *std::min_element(kernels.begin(), kernels.end());
    counts.kernelHigh = *std::max_element(kernels.begin(), kernels.end());
  }
  return counts;
}

std::string CountsLineText(const CountsUsed& c) {
  const std::string basis = std::to_string(c.basis) + " basis functions, ";
  const std::string modes = std::to_string(c.modes) + " modes";
  if (!c.extended) return "Counts: " + basis + std::to_string(c.kernelLow) + " kernel elements, " + modes;
  std::string kernel;
  if (c.kernelHigh == 0) {
    kernel = "no kernel elements (no junction)";
  } else if (c.kernelLow == c.kernelHigh) {
    kernel = std::to_string(c.kernelLow) + " kernel elements (per junction)";
  } else {
    // Junction counts 120, 90 and 150 arrive as 90 and 150.
    kernel = std::to_string(c.kernelLow) + " to " + std::to_string(c.kernelHigh) + " kernel elements (per junction)";
  }
  return "Counts: extended analysis, " + basis + kernel + ", " + modes;
}

}  // namespace korvane
