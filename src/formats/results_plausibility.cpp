/*
 * Looks through a parsed results table for two kinds of implausible content and returns at most
 * one warning text for each. Both checks are separate passes over the points, and both name the
 * first offender through PointText. The table is only read, and an empty one gives no warnings.
 */
#include "formats/results_plausibility.h"

#include <cstddef>

#include "base/number_text.h"

namespace korvane {

namespace {

// The results file's line of point index (0-based): its data follow a header of five lines.
constexpr std::size_t kFirstDataLine = 6;

std::string PointText(const ResultsTable& table, std::size_t index) {
  return "point " + IntegerText(static_cast<long long>(index + 1)) + " (line " +
         IntegerText(static_cast<long long>(index + kFirstDataLine)) + ", " +
         MessageNumberText(table.points[index].frequencyGHz) + " GHz)";
}

}  // namespace

std::vector<std::string> ResultsTableWarnings(const ResultsTable& table) {
  std::vector<std::string> warnings;
  const std::vector<ResponsePoint>& points = table.points;
  for (std::size_t i = 1; i < points.size(); ++i) {
    // The negated comparison also catches two equal frequencies, not just a falling one.
    if (!(points[i].frequencyGHz > points[i - 1].frequencyGHz)) {
      warnings.push_back("the frequencies do not ascend: " + PointText(table, i) + " follows " +
                         MessageNumberText(points[i - 1].frequencyGHz) +
                         " GHz (two runs written into one file, or an edited file?)");
      break;
    }
  }
  std::size_t first = points.size(), count = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i].s11Db > kHighestPlausibleDb || points[i].s21Db > kHighestPlausibleDb) {
      // first stays at the earliest offender while count goes on to the total.
      if (count++ == 0) first = i;
    }
  }
  if (count > 0) {
    const ResponsePoint& p = points[first];
    // When both magnitudes are too high at this point, the text names |S11| alone.
    const bool reflection = p.s11Db > kHighestPlausibleDb;
    std::string text = std::string(reflection ? "|S11|" : "|S21|") + " = " +
                       MessageNumberText(reflection ? p.s11Db : p.s21Db) + " dB at " + PointText(table, first) +
                       " is above +0.1 dB, more than a passive structure returns";
    if (count > 1) text += " (" + IntegerText(static_cast<long long>(count)) + " points in all)";
    warnings.push_back(text);
  }
  return warnings;
}

}  // namespace korvane
