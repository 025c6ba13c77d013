/*
 * Turns the text of a results file into a table of points and judges whether it is complete, cut
 * short or not acceptable. Reading from a path loads the text and passes it to the parser, which
 * has the shared sweep header checked first and then takes one point per line. The interval count
 * from the header fixes how many points must follow. Points are appended as they are read, so the
 * table still holds the good lines when the report is not complete.
 */
#include "formats/results_table.h"

#include <cmath>

#include "formats/sweep_header.h"
#include "formats/text_lines.h"

namespace korvane {

// The tolerance is half a unit of the twelfth decimal: -79.999999999999 lies 1e-12 away and still
// counts as a response.
bool IsFloorValue(double db) { return std::fabs(db - kFloorDb) < 5e-13; }

ReadReport ReadResultsFile(const std::string& path, ResultsTable& table) {
  table = ResultsTable{};
  std::string text;
  ReadReport report;
  if (!ReadFileForReadback(path, "results file", text, report)) return report;
  return ParseResultsText(text, path, table);
}

ReadReport ParseResultsText(std::string_view text, const std::string& path, ResultsTable& table) {
  table = ResultsTable{};
  const TextLines split = SplitLines(text);
  ReadReport report;
  if (!ReadSweepHeader(split, path, ResultsHeaderKind(), table.intervalCount, report)) return report;
  // Zero intervals are valid and mean one point. A negative count has to stop here, before the
  // conversion to an unsigned size below.
  if (table.intervalCount < 0) {
    return {ReadStatus::kFailed, LineMessage(path, 2,
                                             "the header announces " + std::to_string(table.intervalCount) +
                                                 " frequency intervals: a sweep without points")};
  }
  // The conversion comes before the addition, so the largest int does not overflow.
  const std::size_t expected = static_cast<std::size_t>(table.intervalCount) + 1;
  const auto& lines = split.lines;
  std::size_t lastData = lines.size();
  while (lastData > kSweepHeaderLines && Trimmed(lines[lastData - 1]).empty()) --lastData;  // trailing blank lines

  for (std::size_t i = kSweepHeaderLines; i < lastData; ++i) {
    const std::size_t lineNumber = i + 1;
    const std::vector<std::string_view> fields = SplitFields(lines[i]);
    // Compared with all lines, not with lastData: only a line that ends the text without a line
    // break can have been cut off while being written. A short line followed by a blank one is a
    // format error instead.
    const bool lastLine = i + 1 == lines.size() && !split.lastLineBroken;
    // Tested before the line is parsed, so a surplus line is reported as such whatever it
    // contains.
    if (table.points.size() == expected) {
      return {
          ReadStatus::kFailed,
          LineMessage(path, lineNumber, "more points than the header announces (" + std::to_string(expected) + ")")};
    }
    if (fields.size() < 4 && lastLine) {
      return {ReadStatus::kTruncated,
              LineMessage(path, lineNumber,
                          "truncated: the last line is cut short after " + std::to_string(fields.size()) +
                              " of its 4 numbers; " + std::to_string(table.points.size()) + " of " +
                              std::to_string(expected) + " points read")};
    }
    if (fields.size() != 4) {
      return {ReadStatus::kFailed,
              LineMessage(path, lineNumber,
                          std::to_string(fields.size()) + " fields where a results line has 4 (frequency, |S11|, "
                                                          "|S12|, phase)")};
    }
    double values[4];
    for (std::size_t k = 0; k < 4; ++k) {
      if (!ParseField(fields[k], values[k])) {
        return {ReadStatus::kFailed,
                LineMessage(path, lineNumber,
                            "field " + std::to_string(k + 1) + ", " + Quoted(fields[k]) + ", is not a finite number")};
      }
    }
    table.points.push_back({values[0], values[1], values[2], values[3]});
  }
  // Reached when the file ends between two lines, for example with 60 whole lines where M = 100
  // asks for 101.
  if (table.points.size() < expected) {
    return {ReadStatus::kTruncated,
            LineMessage(path, 0,
                        "truncated: the header announces " + std::to_string(expected) + " points, the file holds " +
                            std::to_string(table.points.size()) + " (an analysis that stopped early?)")};
  }
  return {ReadStatus::kComplete, {}};
}

}  // namespace korvane
