/*
 * Finds the detail that explains a refused structure: the first count at its capacity, or the
 * first pair of neighbouring sections without a common aperture. Both functions only read the
 * description and stop at the first match.
 */
#include "python/session/refusal_notes.h"

#include <charconv>
#include <cstddef>

#include "model/capacities.h"
#include "model/structure_writer.h"

namespace korvane::python {

namespace {

constexpr double kMillimetre = 0.001;

// A length in millimetres, the shortest text of the number the structure file gives for it.
std::string Millimetres(double metres) {
  char text[32];
  // to_chars writes no terminating zero, so the string is bounded by result.ptr. The shortest text
  // of a double fits well within 32 characters.
  const std::to_chars_result result = std::to_chars(text, text + sizeof text, FileNumber(metres, kMillimetre));
  return std::string(text, result.ptr) + " mm";
}

}  // namespace

std::optional<std::string> CountLimitNote(const StructureDescription& s) {
  struct Count {
    const char* name;
    int value;
    int capacity;
  };
  // The order of this table decides which count is named when several are too large.
  const Count counts[] = {{"basis", s.basisCount, kBasisCapacity},
                          {"kernel", s.kernelCount, kKernelCapacity},
                          {"modes", s.modeCount, kModeCapacity},
                          {"discontinuities", s.discontinuityCount, kDiscontinuityCapacity}};
  for (const Count& count : counts) {
    // The capacity itself is already too many: with a capacity of 10, 9 passes and 10 is reported.
    if (count.value < count.capacity) continue;
    return std::string(count.name) + " = " + std::to_string(count.value) + ": the structure file admits fewer than " +
           std::to_string(count.capacity) + " (extended=True analyses more)";
  }
  return std::nullopt;
}

std::optional<std::string> GeometryNote(const StructureDescription& s) {
  const std::size_t n = s.offset.size();
  // Writing d + 1 < size avoids subtracting from an unsigned size, which would wrap around for an
  // empty list.
  for (std::size_t d = 0; d < n && d + 1 < s.sectionWidth.size(); ++d) {
    // The aperture is the common part of [0, a0] and [offset, offset + a1], as the static matrix takes it.
    const double a0 = s.sectionWidth[d];
    const double a1 = s.sectionWidth[d + 1];
    // With a0 = 20, a1 = 10 and offset 5, lo is 5 and hi is 15, an aperture of 10. With offset 20
    // both are 20: the sections only touch, which counts as no overlap.
    const double lo = s.offset[d] > 0.0 ? s.offset[d] : 0.0;
    const double hi = s.offset[d] + a1 >= a0 ? a0 : s.offset[d] + a1;
    if (hi - lo > 0.0) continue;
    return "discontinuity " + std::to_string(d) + ": section " + std::to_string(d) + " (width " + Millimetres(a0) +
           ") and section " + std::to_string(d + 1) + " (width " + Millimetres(a1) + ", offset " +
           Millimetres(s.offset[d]) + ") do not overlap";
  }
  return std::nullopt;
}

}  // namespace korvane::python
