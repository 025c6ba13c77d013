// Reading results and group-delay files back: what the analysis writes reads back value for value, and
// every kind of bad file gets a message that says what is wrong and where.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/group_delay_table.h"
#include "formats/results_table.h"
#include "support/test_support.h"

namespace {

using korvane::ReadStatus;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// The numbers of every data line of a file, read independently of the reader (whitespace fields).
std::vector<std::vector<double>> DataLines(const std::string& text) {
  std::vector<std::vector<double>> lines;
  std::istringstream in(text);
  std::string line;
  for (int n = 0; std::getline(in, line); ++n) {
    if (n < 5 || line.empty()) continue;
    std::istringstream fields(line);
    // The classic locale keeps the decimal point, whatever global locale the test program runs in.
    fields.imbue(std::locale::classic());
    std::vector<double> values;
    // Extraction stops at the first field that is not a number, so a damaged line shows up as one
    // with too few values.
    for (double v; fields >> v;) values.push_back(v);
    lines.push_back(values);
  }
  return lines;
}

const char* const kStoredResults[] = {"filter3",       "filter5",        "asym_offset_irises",
                                      "lossy_filter3", "geometry_error", "zero_length_iris"};

TEST(ResultsTable, StoredResultsReadBackValueForValue) {
  for (const char* name : kStoredResults) {
    const std::string path = TestDataPath(std::string("regression/") + name + ".spv");
    korvane::ResultsTable table;
    const korvane::ReadReport report = korvane::ReadResultsFile(path, table);
    const std::vector<std::vector<double>> lines = DataLines(ReadWholeFile(path));
    SCOPED_TRACE(name);
    // No data lines means only a header was written. The reader must then call the file truncated
    // rather than failed, and the value checks below do not apply.
    if (lines.empty()) {
      // An analysis stopped by an error after the header: nothing to draw, and the message says why.
      EXPECT_EQ(report.status, ReadStatus::kTruncated);
      EXPECT_NE(report.message.find("truncated: the header announces"), std::string::npos) << report.message;
      continue;
    }
    ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
    EXPECT_TRUE(report.message.empty());
    ASSERT_EQ(table.points.size(), lines.size());
    // The header counts intervals, which is one less than the number of points: 2 intervals are 3
    // points.
    EXPECT_EQ(static_cast<std::size_t>(table.intervalCount) + 1, lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].size(), 4u);
      // Exact equality is meant: both sides convert the same decimal text, so correct rounding
      // gives the same double.
      EXPECT_EQ(table.points[k].frequencyGHz, lines[k][0]);
      EXPECT_EQ(table.points[k].s11Db, lines[k][1]);
      EXPECT_EQ(table.points[k].s21Db, lines[k][2]);
      EXPECT_EQ(table.points[k].s21PhaseRad, lines[k][3]);
    }
  }
}

TEST(ResultsTable, FloorIsMinusEightyToTheFilesDecimals) {
  EXPECT_TRUE(korvane::IsFloorValue(-80.0));
  // This literal is the same double as -80.0. The next one differs by one unit in the twelfth
  // decimal, the smallest step the files can show, and must already count as a real value.
  EXPECT_TRUE(korvane::IsFloorValue(-80.000000000000));
  EXPECT_FALSE(korvane::IsFloorValue(-80.000000000001));
  EXPECT_FALSE(korvane::IsFloorValue(-79.99));
}

const std::string kHeader =
    "Number of frequency points :\n2\n\n         Freq. (GHz)          |S11| (dB)          |S12| (dB)"
    "             Ph(S12)\n\n";
const std::string kLine1 = "      9.000000000000     -0.009974958814    -26.393718526082     -2.572714125178\n";
const std::string kLine2 = "      9.010000000000     -0.010788211289    -26.053741666126     -2.591576298941\n";
const std::string kLine3 = "      9.020000000000     -0.011675671634    -25.710860916961     -2.610681493635\n";

// One damaged text with the outcome it must give. The group-delay test below uses the same struct
// with its own parser.
struct BadFile {
  const char* what;
  std::string text;
  ReadStatus status;
  std::size_t points;   // whole points read
  const char* message;  // expected after "PATH: "
};

TEST(ResultsTable, EveryBadFileSaysWhatAndWhere) {
  const std::vector<BadFile> cases = {
      {"empty", "", ReadStatus::kFailed, 0, "the file is empty, so it is not a results file"},
      {"a structure file", ReadWholeFile(TestDataPath("cli/small.iv")), ReadStatus::kFailed, 0,
       "line 1: not a results file: it begins with 'Small structure for the ...', not 'Number of frequency points :'"},
      {"header stops", "Number of frequency points :\n", ReadStatus::kFailed, 0,
       "the header stops after line 1 (no interval count)"},
      {"count not an integer", "Number of frequency points :\n2.5\n\n", ReadStatus::kFailed, 0,
       "line 2: the number of frequency intervals '2.5' is not an integer"},
      {"header cut", "Number of frequency points :\n2\n\n", ReadStatus::kFailed, 0,
       "the header stops after line 3 of 5"},
      {"group-delay titles", "Number of frequency points :\n2\n\n           Freq. (GHz)      Group Delay (ns)\n\n",
       ReadStatus::kFailed, 0, "line 4: these are the column titles of a group-delay file, not of a results file"},
      {"negative count", "Number of frequency points :\n-1\n\n" + kHeader.substr(kHeader.find("  ")),
       ReadStatus::kFailed, 0, "line 2: the header announces -1 frequency intervals: a sweep without points"},
      {"stopped early", kHeader + kLine1, ReadStatus::kTruncated, 1,
       "truncated: the header announces 3 points, the file holds 1 (an analysis that stopped early?)"},
      {"last line cut", kHeader + kLine1 + kLine2 + "      9.020000000000     -0.0116", ReadStatus::kTruncated, 2,
       "line 8: truncated: the last line is cut short after 2 of its 4 numbers; 2 of 3 points read"},
      {"not a number", kHeader + kLine1 + "      9.01     nan    -26.0     -2.5\n" + kLine3, ReadStatus::kFailed, 1,
       "line 7: field 2, 'nan', is not a finite number"},
      {"decimal comma", kHeader + kLine1 + "      9,01     -0.01    -26.0     -2.5\n" + kLine3, ReadStatus::kFailed, 1,
       "line 7: field 1, '9,01', is not a finite number"},
      {"five fields", kHeader + kLine1 + kLine2 + "1 2 3 4 5\n", ReadStatus::kFailed, 2,
       "line 8: 5 fields where a results line has 4 (frequency, |S11|, |S12|, phase)"},
      {"more points", kHeader + kLine1 + kLine2 + kLine3 + kLine3, ReadStatus::kFailed, 3,
       "line 9: more points than the header announces (3)"},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.what);
    korvane::ResultsTable table;
    const korvane::ReadReport report = korvane::ParseResultsText(bad.text, "dir/r.spv", table);
    EXPECT_EQ(report.status, bad.status);
    // The whole message is compared, including the path given to the parser. No file of that name
    // is needed, since the text is passed in directly.
    EXPECT_EQ(report.message, std::string("dir/r.spv: ") + bad.message);
    // Points read before the fault stay in the table, even when the status is failed: "more
    // points" keeps its three.
    EXPECT_EQ(table.points.size(), bad.points);
  }
}

TEST(ResultsTable, LineBreaksAndTrailingBlankLinesReadAlike) {
  const std::string whole = kHeader + kLine1 + kLine2 + kLine3;
  std::string crlf;
  // Puts a CR before each LF, which turns the text into one with CR LF line ends.
  for (const char c : whole) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string trailingBlankLines = whole;
  // Two more line breaks after the last data line add two blank lines, which must not be taken for
  // points or for a cut line.
  trailingBlankLines.append(2, '\n');
  std::string noFinalBreak = whole;
  // Without its final line break the last line still holds all four numbers, so the file is
  // complete. A missing line break alone is no sign of truncation.
  noFinalBreak.pop_back();
  for (const std::string& text : {crlf, trailingBlankLines, noFinalBreak}) {
    korvane::ResultsTable table;
    const korvane::ReadReport report = korvane::ParseResultsText(text, "r.spv", table);
    EXPECT_EQ(report.status, ReadStatus::kComplete) << report.message;
    ASSERT_EQ(table.points.size(), 3u);
    // The last number of the last line is the one that a stray CR or a missing line break would
    // spoil first.
    EXPECT_EQ(table.points[2].s21PhaseRad, -2.610681493635);
  }
}

TEST(ResultsTable, PathsThatAreNotResultsFiles) {
  TemporaryFolder folder;
  korvane::ResultsTable table;
  korvane::ReadReport report = korvane::ReadResultsFile(folder.File("missing.spv"), table);
  EXPECT_EQ(report.status, ReadStatus::kFailed);
  EXPECT_EQ(report.message, folder.File("missing.spv") + ": no such results file");
  // A folder exists but holds no text, so it gets a different message from a missing path.
  report = korvane::ReadResultsFile(folder.path().string(), table);
  EXPECT_EQ(report.message, folder.path().string() + ": not a regular file, so not a results file");
  // This device delivers zero bytes without end, so the path has to be refused before an attempt
  // to read it to its end.
  report = korvane::ReadResultsFile("/dev/zero", table);
  EXPECT_EQ(report.message, "/dev/zero: not a regular file, so not a results file");
}

TEST(GroupDelayTable, StoredGroupDelayReadsBackValueForValue) {
  for (const char* name : {"filter3", "asym_offset_irises", "lossy_filter3"}) {
    SCOPED_TRACE(name);
    const std::string path = TestDataPath(std::string("regression/") + name + ".gdv");
    korvane::GroupDelayTable table;
    const korvane::ReadReport report = korvane::ReadGroupDelayFile(path, table);
    ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
    const std::vector<std::vector<double>> lines = DataLines(ReadWholeFile(path));
    ASSERT_EQ(table.points.size(), lines.size());
    ASSERT_FALSE(lines.empty());
    // Only an upper bound is checked: the file may hold fewer delay lines than there are
    // intervals, but not more.
    EXPECT_LE(table.points.size(), static_cast<std::size_t>(table.intervalCount));
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(table.points[k].frequencyGHz, lines[k][0]);
      EXPECT_EQ(table.points[k].delayNs, lines[k][1]);
    }
  }
}

TEST(GroupDelayTable, EveryBadFileSaysWhatAndWhere) {
  const std::string header = "Number of frequency points :\n2\n\n           Freq. (GHz)      Group Delay (ns)\n\n";
  const std::vector<BadFile> cases = {
      {"empty", "", ReadStatus::kFailed, 0, "the file is empty (written so when its results file could not be read)"},
      {"a results file", kHeader + kLine1, ReadStatus::kFailed, 0,
       "line 4: these are the column titles of a results file, not of a group-delay file"},
      {"three fields", header + "9.01 0.3 7\n", ReadStatus::kFailed, 0,
       "line 6: 3 fields where a group-delay line has 2 (frequency, group delay)"},
      {"more lines", header + "9.01 0.3\n9.02 0.3\n9.03 0.3\n", ReadStatus::kFailed, 2,
       "line 8: more lines than the 2 intervals of the header allow"},
      {"cut", header + "9.01 0.3\n9.02", ReadStatus::kTruncated, 1, "line 7: truncated: the last line is cut short"},
      {"inf", header + "9.01 inf\n", ReadStatus::kFailed, 0, "line 6: field 2, 'inf', is not a finite number"},
  };
  for (const BadFile& bad : cases) {
    SCOPED_TRACE(bad.what);
    korvane::GroupDelayTable table;
    const korvane::ReadReport report = korvane::ParseGroupDelayText(bad.text, "g.gdv", table);
    EXPECT_EQ(report.status, bad.status);
    EXPECT_EQ(report.message, std::string("g.gdv: ") + bad.message);
    // As with results files, the lines before the fault are kept: two in "more lines", one in
    // "cut" and none where the first data line is bad.
    EXPECT_EQ(table.points.size(), bad.points);
  }
}

}  // namespace
