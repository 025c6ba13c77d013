#pragma once

#include <optional>
#include <string>

#include "base/message_sink.h"
#include "design/design_counts.h"
#include "design/filter_geometry.h"

namespace korvane::design {

// The smallest length (mm) the structure file of a design is written with: its sixth decimal. A
// designed length below it would be written as 0.000000.
inline constexpr double kSmallestWrittenLengthMm = 0.000001;

// The walls a design's file describes: lossless by default, else their conductivity (S/m) and the
// RMS roughness (µm) their analysis is run with (a run option, not a line of the file).
struct DesignWalls {
  double conductivitySm = 0.0;
  double roughnessUm = 0.0;
  bool Lossy() const { return conductivitySm > 0.0; }
};

// The conductivity range a design's walls are given in (S/m): the structure file's smallest (1e-5 of its
// unit of 1e7 S/m) up to ten times silver's.
inline constexpr double kLowestDesignConductivitySm = 100.0;
inline constexpr double kHighestDesignConductivitySm = 1e9;

// Why walls cannot be designed with, or empty: a conductivity other than 0 (lossless) outside the range
// above, a roughness outside 0 .. 1000 µm, or a roughness of lossless walls.
std::string DesignWallsProblem(const DesignWalls& walls);

// What the structure file of a design holds besides its geometry.
struct DesignFileSettings {
  std::string title[3];  // the three title lines (each within 98 characters)
  DesignCounts counts;
  double sweepStartHz = 0.0;
  double sweepStopHz = 0.0;
  int intervalCount = 400;
  DesignWalls walls;  // the conductivity line; the roughness is the analysis's
};

// The text of the structure file of geometry: every section on a line, all discontinuities
// centred and cascaded, the walls' conductivity (in the file's unit of 1e7 S/m; 0: lossless), 25 deg C, dry air at 760 mm Hg, dimensions in mm with six
// decimals (so to the nanometre), frequencies in GHz with nine.
std::string FormatFilterStructure(const FilterGeometry& geometry, const DesignFileSettings& settings);

// geometry with every dimension rounded as FormatFilterStructure writes it, so that what the design
// analyses is what the file holds.
FilterGeometry AsWritten(const FilterGeometry& geometry);

// The path of the description written beside the structure file at path: NAME.kvs.toml for NAME.iv,
// else path followed by ".kvs.toml".
std::string DescriptionPathBeside(const std::string& path);

// The description (docs/description.md) of a design's structure file text, geometry as written
// (AsWritten), with the design's named dimensions: guide width a, iris thickness t, feed length feed,
// iris widths w0.. and cavity lengths l0.., the sections of one half written once with mirror = true
// when the design is symmetric (else every section). It compiles to text byte for byte; empty after
// a message in sink when it would not. file names the structure file in the description's comment.
std::optional<std::string> DescribeDesign(const FilterGeometry& geometry, const std::string& text,
                                          const std::string& file, MessageSink& sink);

}  // namespace korvane::design
