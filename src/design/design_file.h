#pragma once

#include <string>

#include "design/design_counts.h"
#include "design/filter_geometry.h"

namespace korvane::design {

// The smallest length (mm) the structure file of a design is written with: its sixth decimal. A
// designed length below it would be written as 0.000000.
inline constexpr double kSmallestWrittenLengthMm = 0.000001;

// What the structure file of a design holds besides its geometry.
struct DesignFileSettings {
  std::string title[3];  // the three title lines (each within 98 characters)
  DesignCounts counts;
  double sweepStartHz = 0.0;
  double sweepStopHz = 0.0;
  int intervalCount = 400;
};

// The text of the structure file of geometry: every section on a line, all discontinuities
// centred and cascaded, lossless walls, 25 deg C, dry air at 760 mm Hg, dimensions in mm with six
// decimals (so to the nanometre), frequencies in GHz with nine.
std::string FormatFilterStructure(const FilterGeometry& geometry, const DesignFileSettings& settings);

// geometry with every dimension rounded as FormatFilterStructure writes it, so that what the design
// analyses is what the file holds.
FilterGeometry AsWritten(const FilterGeometry& geometry);

}  // namespace korvane::design
