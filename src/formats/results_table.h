#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/read_report.h"

namespace korvane {

// One line of an S-parameter results file (*.spv): the reported reflection and transmission.
struct ResponsePoint {
  double frequencyGHz = 0.0;
  double s11Db = 0.0;        // |S11| (dB)
  double s21Db = 0.0;        // |S12| of the file's titles: the transmission b2 / a1 (dB)
  double s21PhaseRad = 0.0;  // its phase, -pi .. pi
};

// A results file read back: the interval count M its header states and the points it holds
// (M + 1 when it is complete).
struct ResultsTable {
  int intervalCount = 0;
  std::vector<ResponsePoint> points;
};

// Value of the results file for a quantity whose mode does not propagate: 20 log10(1e-4).
inline constexpr double kFloorDb = -80.0;

// True for a value that is the floor rather than a response (exactly -80 dB to the file's 12 decimals).
bool IsFloorValue(double db);

// Reads the results file at path. Complete: M + 1 points. Truncated: fewer points than the header
// announces (an analysis that stopped), or a last line cut short; the whole lines before are in
// table. Failed: no such file, empty, not a results file, a line that is not four numbers, more
// points than announced; the message names the file and the line.
ReadReport ReadResultsFile(const std::string& path, ResultsTable& table);

// Reads results-file text; path only names it in messages.
ReadReport ParseResultsText(std::string_view text, const std::string& path, ResultsTable& table);

}  // namespace korvane
