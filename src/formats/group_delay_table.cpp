/*
 * Turns the text of a group-delay file into a GroupDelayTable, checking it line by line. Reading
 * by path only fetches the text and hands it to the parser, which takes the interval count from
 * the sweep header and then one point from each line. The first bad line ends the parse, and the
 * points before it stay in the table.
 */
#include "formats/group_delay_table.h"

#include "formats/sweep_header.h"
#include "formats/text_lines.h"

namespace korvane {

ReadReport ReadGroupDelayFile(const std::string& path, GroupDelayTable& table) {
  table = GroupDelayTable{};
  std::string text;
  ReadReport report;
  if (!ReadFileForReadback(path, "group-delay file", text, report)) return report;
  return ParseGroupDelayText(text, path, table);
}

ReadReport ParseGroupDelayText(std::string_view text, const std::string& path, GroupDelayTable& table) {
  // Cleared first, so a failed parse leaves none of the caller's earlier points.
  table = GroupDelayTable{};
  if (text.empty()) {
    return {ReadStatus::kFailed,
            LineMessage(path, 0, "the file is empty (written so when its results file could not be read)")};
  }
  const TextLines split = SplitLines(text);
  ReadReport report;
  if (!ReadSweepHeader(split, path, GroupDelayHeaderKind(), table.intervalCount, report)) return report;
  // A negative count would wrap to a huge size_t, so it allows no points instead.
  const std::size_t capacity = table.intervalCount > 0 ? static_cast<std::size_t>(table.intervalCount) : 0;
  const auto& lines = split.lines;
  // Blank lines after the data are left out, so they neither use up the header's count nor fail as
  // malformed lines.
  std::size_t lastData = lines.size();
  while (lastData > kSweepHeaderLines && Trimmed(lines[lastData - 1]).empty()) --lastData;

  for (std::size_t i = kSweepHeaderLines; i < lastData; ++i) {
    const std::size_t lineNumber = i + 1;
    const std::vector<std::string_view> fields = SplitFields(lines[i]);
    const bool lastLine = i + 1 == lines.size() && !split.lastLineBroken;
    if (table.points.size() == capacity) {
      return {ReadStatus::kFailed, LineMessage(path, lineNumber,
                                               "more lines than the " + std::to_string(table.intervalCount) +
                                                   " intervals of the header allow")};
    }
    // Tested before the general field count, so that a last line "12.5" without a line break is
    // truncated and the points before it stay usable; the same line followed by a break fails.
    if (fields.size() < 2 && lastLine) {
      return {ReadStatus::kTruncated, LineMessage(path, lineNumber, "truncated: the last line is cut short")};
    }
    if (fields.size() != 2) {
      return {ReadStatus::kFailed, LineMessage(path, lineNumber,
                                               std::to_string(fields.size()) +
                                                   " fields where a group-delay line has 2 (frequency, group delay)")};
    }
    double values[2];
    for (std::size_t k = 0; k < 2; ++k) {
      if (!ParseField(fields[k], values[k])) {
        return {ReadStatus::kFailed,
                LineMessage(path, lineNumber,
                            "field " + std::to_string(k + 1) + ", " + Quoted(fields[k]) + ", is not a finite number")};
      }
    }
    table.points.push_back({values[0], values[1]});
  }
  return {ReadStatus::kComplete, {}};
}

}  // namespace korvane
