#pragma once

#include <string>

#include "analysis/characterisation.h"
#include "model/structure.h"

namespace korvane {

// The counts an analysis ran with, as its outputs record them.
struct CountsUsed {
  bool extended = false;  // the extended analysis ran
  int basis = 0;
  int kernelLow = 0;   // kernel elements: the smallest and largest count of a cascaded junction
  int kernelHigh = 0;  // (0 and 0 without a junction; in the default path both the file's count)
  int modes = 0;
};

// The counts of an analysed structure.
CountsUsed CountsOf(const PreparedStructure& prepared, const Characterisation& characterisation);

// The counts comment of a Touchstone file, without its "! ": in the default path
// "Counts: 16 basis functions, 200 kernel elements, 8 modes"; in the extended analysis
// "Counts: extended analysis, 100 basis functions, 197 to 330 kernel elements (per junction),
// 32 modes" (one count when every junction has the same, "no kernel elements" without a junction).
std::string CountsLineText(const CountsUsed& counts);

}  // namespace korvane
