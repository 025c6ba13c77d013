#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/structure.h"

namespace korvane::python {

// A structure as the Python module holds it: the values of a structure file in the file's own units
// (millimetres, gigahertz, and the units of the file for the rest), so that what a script sets is what
// it reads back. The defaults are those of the module's Structure constructor.
struct StructureValues {
  std::array<std::string, 3> title{"Structure made in Python", "", ""};
  int basis = 16;                 // basis functions of the aperture field
  int kernel = 200;               // kernel elements
  int modes = 8;                  // modes kept at every port and section
  std::optional<int> cascaded;    // discontinuities cascaded; empty: all of them
  int portOrder = 1;              // 2: analysed reversed
  double heightMm = 10.16;        // guide height
  std::vector<double> widthsMm;   // N + 1 section widths
  std::vector<double> lengthsMm;  // N + 1 section lengths
  // Empty: every discontinuity centred (offset code 0). Else N entries: an empty entry is a centred
  // discontinuity (code 1), a value the left wall of section d + 1 from that of section d (code 2, mm).
  std::optional<std::vector<std::optional<double>>> offsetsMm;
  double startGHz = 0.0;
  double stopGHz = 0.0;
  int intervals = 0;          // M: the sweep has M + 1 points
  int reportedMode = 1;       // 1: the fundamental
  double conductivity = 0.0;  // walls, 1e7 S/m; 0: lossless
  double temperature = 20.0;  // degrees Celsius
  double expansion = 0.0;     // ppm per degree Celsius
  double pressure = 760.0;    // mm Hg
  double humidity = 0.0;      // percent

  // N: the discontinuities the sections make (widths less one).
  int discontinuities() const { return static_cast<int>(widthsMm.size()) - 1; }
};

// Throws std::invalid_argument naming what is wrong when the vectors do not describe one chain: at
// least one section, as many lengths as widths, one offset per discontinuity.
void CheckShape(const StructureValues& values);

// The description ReadStructureText gives for the structure file of values, value for value (the
// reader's scaling into metres and hertz, centred offsets from the widths as it computes them, the
// title lines). Throws as CheckShape.
StructureDescription ToDescription(const StructureValues& values);

// The values of a description as the reader gives it: each number the shortest one that the reader
// scales to the stored value (model/structure_writer.h), discontinuities whose offset is the centred
// one marked centred, every discontinuity centred when all are, and all cascaded when all are.
StructureValues FromDescription(const StructureDescription& description);

// The text of the structure file of values (model/structure_writer.h): the reader reads it back to
// the same description. Throws as CheckShape.
std::string StructureText(const StructureValues& values);

}  // namespace korvane::python
