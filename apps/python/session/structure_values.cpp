/*
 * Converts between the values a script sees, in millimetres and gigahertz, and the metre and hertz
 * description the analysis uses. ToDescription checks the shape and multiplies by the scales;
 * FromDescription goes back through FileNumber rather than by dividing. Both take the centred
 * offset from one helper, so a discontinuity marked centred keeps its mark on the way there and
 * back.
 */
#include "python/session/structure_values.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "model/structure_writer.h"

namespace korvane::python {

namespace {

constexpr double kMillimetre = 0.001;  // the reader's scaling of a length
constexpr double kGigahertz = 1e9;     // and of a frequency

// The offset the reader gives a centred discontinuity d of s (offset code 0 or 1).
double CentredOffset(const StructureDescription& s, std::size_t d) {
  // Half the width difference, negative when the next section is wider: 20 mm to 10 mm gives 0.005
  // m, 10 mm to 20 mm gives -0.005 m.
  return (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5;
}

}  // namespace

void CheckShape(const StructureValues& values) {
  const std::size_t sections = values.widthsMm.size();
  // Tested first because sections is unsigned: with no widths, sections - 1 below would wrap round
  // to a huge number.
  if (sections == 0) throw std::invalid_argument("widths is empty: a structure has at least one section");
  if (values.lengthsMm.size() != sections) {
    throw std::invalid_argument("widths has " + std::to_string(sections) + " values but lengths " +
                                std::to_string(values.lengthsMm.size()) + ": one width and one length per section");
  }
  if (values.offsetsMm && values.offsetsMm->size() != sections - 1) {
    throw std::invalid_argument("offsets has " + std::to_string(values.offsetsMm->size()) + " values for " +
                                std::to_string(sections - 1) +
                                " discontinuities: one per discontinuity, or None for all centred");
  }
}

StructureDescription ToDescription(const StructureValues& v) {
  CheckShape(v);
  StructureDescription s;
  s.basisCount = v.basis;
  s.kernelCount = v.kernel;
  s.modeCount = v.modes;
  s.discontinuityCount = v.discontinuities();
  // An unset count follows the discontinuities: with 4 widths it becomes 3.
  s.cascadeCount = v.cascaded.value_or(s.discontinuityCount);
  s.portOrder = v.portOrder;
  s.guideHeight = v.heightMm * kMillimetre;
  for (std::size_t i = 0; i < v.widthsMm.size(); ++i) {
    s.sectionWidth.push_back(v.widthsMm[i] * kMillimetre);
    s.sectionLength.push_back(v.lengthsMm[i] * kMillimetre);
  }
  s.offset.assign(v.widthsMm.size() - 1, 0.0);
  // Runs after the section loop because CentredOffset reads the scaled widths of sections d and d
  // + 1.
  for (std::size_t d = 0; d < s.offset.size(); ++d) {
    // Centred either because no offsets are given at all or because this entry is empty; the order
    // of the tests keeps an absent vector from being read.
    const bool centred = !v.offsetsMm || !(*v.offsetsMm)[d];
    s.offset[d] = centred ? CentredOffset(s, d) : *(*v.offsetsMm)[d] * kMillimetre;
  }
  s.startFrequency = v.startGHz * kGigahertz;
  s.stopFrequency = v.stopGHz * kGigahertz;
  s.intervalCount = v.intervals;
  s.outputMode = v.reportedMode;
  s.conductivity = v.conductivity;
  s.temperature = v.temperature;
  s.expansionCoefficient = v.expansion;
  s.pressure = v.pressure;
  s.relativeHumidity = v.humidity;
  s.titleLines = v.title;
  return s;
}

StructureValues FromDescription(const StructureDescription& s) {
  StructureValues v;
  v.basis = s.basisCount;
  v.kernel = s.kernelCount;
  v.modes = s.modeCount;
  // Stored only when it differs, so that "all" stays "all": 5 of 5 leaves it empty, 3 of 5 stores
  // 3.
  if (s.cascadeCount != s.discontinuityCount) v.cascaded = s.cascadeCount;
  v.portOrder = s.portOrder;
  v.heightMm = FileNumber(s.guideHeight, kMillimetre);
  for (std::size_t i = 0; i < s.sectionWidth.size(); ++i) {
    v.widthsMm.push_back(FileNumber(s.sectionWidth[i], kMillimetre));
    v.lengthsMm.push_back(FileNumber(s.sectionLength[i], kMillimetre));
  }
  std::vector<std::optional<double>> offsets(s.offset.size());
  bool allCentred = true;
  for (std::size_t d = 0; d < s.offset.size(); ++d) {
    // Centred only when it is the centred offset to the sign of a zero, so that -0 stays -0.
    const double centred = CentredOffset(s, d);
    // Equal widths give +0, which == also finds equal to a stored -0; the sign test tells them
    // apart. For widths of 20 and 10 mm, a stored 0.005 m stays an empty entry and 0.004 m becomes
    // 4 mm.
    if (s.offset[d] == centred && std::signbit(s.offset[d]) == std::signbit(centred)) continue;
    offsets[d] = FileNumber(s.offset[d], kMillimetre);
    allCentred = false;
  }
  // A single offset off centre keeps the whole vector, with empty entries for the centred
  // discontinuities.
  if (!allCentred) v.offsetsMm = std::move(offsets);
  v.startGHz = FileNumber(s.startFrequency, kGigahertz);
  v.stopGHz = FileNumber(s.stopFrequency, kGigahertz);
  v.intervals = s.intervalCount;
  v.reportedMode = s.outputMode;
  v.conductivity = s.conductivity;
  v.temperature = s.temperature;
  v.expansion = s.expansionCoefficient;
  v.pressure = s.pressure;
  v.humidity = s.relativeHumidity;
  v.title = s.titleLines;
  return v;
}

std::string StructureText(const StructureValues& values) {
  return StructureFileText(ToDescription(values), values.title);
}

}  // namespace korvane::python
