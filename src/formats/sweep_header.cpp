/*
 * Checks the five header lines that two kinds of sweep file have in common and extracts the
 * interval count. The lines are tested strictly in order, and the first mismatch fills the report
 * and ends the check, so a message names the earliest problem. The two kinds differ in their
 * column titles and in the name used in messages. Blank lines and titles are compared without
 * regard to spacing.
 */
#include "formats/sweep_header.h"

#include <charconv>

namespace korvane {

namespace {

constexpr std::string_view kFirstLine = "Number of frequency points :";

// True when the fields of line are exactly titles, each title's words separated by single blanks.
bool HasTitles(std::string_view line, const std::vector<const char*>& titles) {
  // Comparing word by word makes the column widths irrelevant: "|S11|    (dB)" matches the title
  // "|S11| (dB)".
  std::vector<std::string_view> expected;
  for (const char* title : titles) {
    for (const std::string_view word : SplitFields(title)) expected.push_back(word);
  }
  return SplitFields(line) == expected;
}

// Returns false so that a caller can set the report and leave in one statement.
bool Fail(ReadReport& report, const std::string& path, std::size_t line, const std::string& what) {
  report = {ReadStatus::kFailed, LineMessage(path, line, what)};
  return false;
}

}  // namespace

const SweepHeaderKind& ResultsHeaderKind() {
  // A single static object per kind, returned by reference: ReadSweepHeader tells the kinds apart
  // by address, so a copy of this one would not be recognised as the results kind.
  static const SweepHeaderKind kind{"results file", {"Freq. (GHz)", "|S11| (dB)", "|S12| (dB)", "Ph(S12)"}};
  return kind;
}

const SweepHeaderKind& GroupDelayHeaderKind() {
  static const SweepHeaderKind kind{"group-delay file", {"Freq. (GHz)", "Group Delay (ns)"}};
  return kind;
}

bool ReadSweepHeader(const TextLines& text, const std::string& path, const SweepHeaderKind& kind, int& intervalCount,
                     ReadReport& report) {
  const std::string kindText = kind.what;
  const auto& lines = text.lines;
  if (lines.empty()) return Fail(report, path, 0, "the file is empty, so it is not a " + kindText);
  if (Trimmed(lines[0]) != kFirstLine) {
    return Fail(report, path, 1,
                "not a " + kindText + ": it begins with " + Quoted(Trimmed(lines[0])) + ", not '" +
                    std::string(kFirstLine) + "'");
  }
  if (lines.size() < 2) return Fail(report, path, 0, "the header stops after line 1 (no interval count)");
  const std::string_view count = Trimmed(lines[1]);
  const std::from_chars_result parsed = std::from_chars(count.data(), count.data() + count.size(), intervalCount);
  // The whole line must be consumed: "12x" parses as 12 but leaves the x and is refused. A
  // negative integer passes here, and the caller has to judge it.
  if (count.empty() || parsed.ec != std::errc() || parsed.ptr != count.data() + count.size()) {
    return Fail(report, path, 2, "the number of frequency intervals " + Quoted(count) + " is not an integer");
  }
  if (lines.size() < kSweepHeaderLines) {
    return Fail(
        report, path, 0,
        "the header stops after line " + std::to_string(lines.size()) + " of " + std::to_string(kSweepHeaderLines));
  }
  if (!Trimmed(lines[2]).empty()) return Fail(report, path, 3, "an empty line was expected");
  if (!HasTitles(lines[3], kind.titles)) {
    // A mismatch is tried against the other kind's titles, so that a mixed-up file gets a message
    // saying what it really is.
    const SweepHeaderKind& other = &kind == &ResultsHeaderKind() ? GroupDelayHeaderKind() : ResultsHeaderKind();
    if (HasTitles(lines[3], other.titles)) {
      return Fail(report, path, 4,
                  "these are the column titles of a " + std::string(other.what) + ", not of a " + kindText);
    }
    return Fail(report, path, 4, "not the column titles of a " + kindText + ": " + Quoted(Trimmed(lines[3])));
  }
  if (!Trimmed(lines[4]).empty()) return Fail(report, path, 5, "an empty line was expected");
  return true;
}

}  // namespace korvane
