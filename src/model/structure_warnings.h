#pragma once

#include <string>
#include <vector>

#include "model/structure.h"

namespace korvane {

// What a structure warning is about.
enum class WarningKind {
  kGluedText,          // text glued to a number ("17.39O6")
  kDimensionUnits,     // every width below 1 mm with the whole sweep below the widest section's cutoff
  kHeightUnits,        // a guide height below 1 mm and below a tenth of the widest section
  kFrequencyUnits,     // a sweep above 1 THz
  kConductivityUnits,  // a conductivity above 100 (units of 1e7 S/m)
  kTemperature,        // a temperature above 150 degrees Celsius
  kPressure,           // an air pressure outside 500 .. 900 mm Hg
  kNoSweepPoint,       // M < 0
  kBelowCutoff,        // sweep points below the TE10 cutoff of the input or output guide
  kHigherModePropagates,  // a higher mode the analysis carries propagates at a port within the sweep
  kKernelTooSmall,     // too few kernel elements for the basis functions on a narrow aperture
  kZeroLengthIris,     // a section of length zero between two junctions (an iris of zero thickness)
};

// One warning about a structure that reads and may analyse but is probably not what was meant.
struct StructureWarning {
  WarningKind kind;
  long long line = 0;  // the line of the structure file it concerns (1-based)
  std::string text;    // what was read and what was probably meant, without the line
};

// The warnings of a structure as the reader gave it (ReadStructureFile or ReadStructureText),
// ordered by line. readWhole tells whether the reader read every value; when it stopped at a
// message, only the text glued to the numbers it read is warned about. The rules on the sweep's
// points and the kernel need a structure that passes the checks and the preparation; for one that
// does not, they say nothing. Reports nothing to any sink and changes nothing an analysis does.
std::vector<StructureWarning> FindStructureWarnings(const StructureDescription& asRead, bool readWhole = true);

}  // namespace korvane
