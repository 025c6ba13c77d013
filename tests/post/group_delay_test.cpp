/*
 * Checks the group delay computed from the phase column of a results file, comparing the output
 * text character by character. Each test composes an input, runs it in a temporary folder and
 * compares the whole file or only the lines after its header, while messages go to a recorder. Two
 * neighbouring records give |phase step| / (2 pi |frequency step|) at the second one's frequency.
 * A pair gives no line when the phase changes sign, a phase is exactly zero or the frequency does
 * not change. The other tests fix how damaged input and unwritable output are treated.
 */
#include "post/group_delay.h"

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <vector>

#include "support/output_files.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::GroupDelayFileHeader;
using testing_support::MessageRecorder;
using testing_support::ReadWholeFile;
using testing_support::ResultsFileHeader;
using testing_support::ShownMessage;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// One line of the results file in column order. Frequency is in GHz and phase in radians; the
// delay depends on these two alone.
struct Record {
  double frequency;
  double s11;
  double s12;
  double phase;
};

// Text as wide as the column or wider is returned whole, never cut, so it then touches the column
// before it.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// to_chars ignores the locale, so the decimal sign is a point everywhere. It writes no terminating
// zero; result.ptr marks the end. The buffer is ample here: -123456.5 with 12 decimals takes 20
// characters.
std::string Fixed(double value, int decimals) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// A whole results file: the header with count, then one 4 x 20-character line per record.
std::string ResultsText(int count, const std::vector<Record>& records) {
  // The count is written as given and not taken from the records, so a test can make them
  // disagree. One pair, for example, is two records under a count of 1.
  std::string text = ResultsFileHeader(count);
  for (const Record& r : records) {
    for (double v : {r.frequency, r.s11, r.s12, r.phase}) text += RightAligned(Fixed(v, 12), 20);
    text += "\n";
  }
  return text;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and no
// messages. Runs within one test overwrite the same two files.
class GroupDelayTest : public ::testing::Test {
 protected:
  // Runs ComputeGroupDelay on resultsText and returns the group-delay file.
  std::string Run(const std::string& resultsText) {
    WriteWholeFile(ResultsPath(), resultsText);
    ComputeGroupDelay(ResultsPath(), OutputPath(), messages_);
    bool exists = false;
    const std::string output = ReadWholeFile(OutputPath(), &exists);
    // Existence is checked apart from the content, because an empty file is a valid result in some
    // tests and must not be confused with a missing one.
    EXPECT_TRUE(exists);
    return output;
  }
  // Only the data lines of a group-delay file with the given count.
  std::string RunDataLines(int count, const std::string& resultsText) {
    const std::string output = Run(resultsText);
    const std::string header = GroupDelayFileHeader(count);
    EXPECT_EQ(output.substr(0, header.size()), header);
    // substr throws when the start lies beyond the end. An output shorter than its header gives an
    // empty string here, and the test reports an ordinary failure.
    return output.size() >= header.size() ? output.substr(header.size()) : std::string();
  }
  std::string ResultsPath() const { return folder_.File("filter.spv"); }
  std::string OutputPath() const { return folder_.File("filter.gdv"); }

  TemporaryFolder folder_;
  MessageRecorder messages_;
};

TEST_F(GroupDelayTest, OnePairGivesItsLineByteForByte) {
  const std::string output = Run(ResultsText(1, {{10.0, -20.0, -0.5, -1.0}, {10.01, -21.0, -0.4, -1.2}}));
  // 0.2 / (2 pi 1e7) s = 3.18310 ns at 10.01 GHz.
  EXPECT_EQ(output,
            "Number of frequency points :\n1\n\n"
            "           Freq. (GHz)      Group Delay (ns)\n\n"
            "              10.01000               3.18310\n");
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(GroupDelayTest, SweepWithPhaseWrapMatchesReference) {
  WriteWholeFile(ResultsPath(), ReadWholeFile(TestDataPath("post/bandpass.spv")));
  ComputeGroupDelay(ResultsPath(), OutputPath(), messages_);
  const std::string expected = ReadWholeFile(TestDataPath("post/bandpass.gdv"));
  // Checks the reference itself first, so a damaged or exchanged data file is not mistaken for a
  // wrong calculation.
  ASSERT_EQ(expected.substr(0, GroupDelayFileHeader(8).size()), GroupDelayFileHeader(8));
  EXPECT_EQ(ReadWholeFile(OutputPath()), expected);
}

TEST_F(GroupDelayTest, SignChangesAndExactZerosAreSkipped) {
  // Pairs: (-1.0,-1.1) line; (-1.1,+3.0) wrap; (+3.0,+2.9) line; (+2.9,0) zero; (0,-0.5) zero;
  // (-0.5,-0.6) line; (-0.6,+0.1) sign change.
  const std::vector<Record> records = {{10.0, 0, 0, -1.0}, {10.1, 0, 0, -1.1}, {10.2, 0, 0, 3.0},  {10.3, 0, 0, 2.9},
                                       {10.4, 0, 0, 0.0},  {10.5, 0, 0, -0.5}, {10.6, 0, 0, -0.6}, {10.7, 0, 0, 0.1}};
  // Each kept pair has a step of 0.1 rad over 0.1 GHz: 0.1 / (2 pi 1e8) s = 0.15915 ns.
  EXPECT_EQ(RunDataLines(7, ResultsText(7, records)),
            "              10.10000               0.15915\n"
            "              10.30000               0.15915\n"
            "              10.60000               0.15915\n");
}

TEST_F(GroupDelayTest, RisingAndFallingPhaseGiveTheSameDelay) {
  const std::string falling = RunDataLines(1, ResultsText(1, {{10.0, 0, 0, 1.2}, {10.01, 0, 0, 1.0}}));
  const std::string rising = RunDataLines(1, ResultsText(1, {{10.0, 0, 0, 1.0}, {10.01, 0, 0, 1.2}}));
  EXPECT_EQ(falling, "              10.01000               3.18310\n");
  // Only the size of the step counts: 1.2 to 1.0 and 1.0 to 1.2 are both 0.2 rad over 0.01 GHz.
  EXPECT_EQ(rising, falling);
}

TEST_F(GroupDelayTest, DescendingSweepGivesPositiveDelays) {
  // Both steps are negative here, and the lines stay in the order of the file instead of being
  // sorted by frequency.
  EXPECT_EQ(RunDataLines(2, ResultsText(2, {{10.02, 0, 0, -1.0}, {10.01, 0, 0, -1.2}, {10.0, 0, 0, -1.4}})),
            "              10.01000               3.18310\n"
            "              10.00000               3.18310\n");
}

TEST_F(GroupDelayTest, MagnitudeColumnsHaveNoInfluence) {
  // In the varied run, -123456.5 fills all 20 characters of its column and touches the 3.5 before
  // it, so numbers must be separated by where they end, not by spaces alone.
  const std::string plain = Run(ResultsText(2, {{9.0, 0, 0, -1.0}, {9.5, 0, 0, -2.0}, {10.0, 0, 0, -2.5}}));
  const std::string varied =
      Run(ResultsText(2, {{9.0, -80.0, -0.001, -1.0}, {9.5, 3.5, -123456.5, -2.0}, {10.0, -1e-12, 7.25, -2.5}}));
  EXPECT_EQ(varied, plain);
  // A data line is two columns of 22 characters and a line break, 45 in all. The size proves that
  // both pairs were written; two bare headers would also have been equal.
  EXPECT_EQ(plain.size(), GroupDelayFileHeader(2).size() + 2 * 45);
}

TEST_F(GroupDelayTest, FewerThanTwoRecordsGiveTheHeaderOnly) {
  EXPECT_EQ(Run(ResultsText(0, {{10.0, -1.0, -2.0, -1.0}})), GroupDelayFileHeader(0));
  // An analysis that stopped after its header, with the count as written (even a negative one).
  EXPECT_EQ(Run(ResultsFileHeader(-3)), GroupDelayFileHeader(-3));
}

TEST_F(GroupDelayTest, RecordsAreReadAcrossAnyWhiteSpace) {
  const std::string standard =
      Run(ResultsText(2, {{10.0, -3, -4, -1.0}, {10.01, -3, -4, -1.2}, {10.02, -3, -4, -1.3}}));
  // The same three records with breaks inside a record, a tab, an exponent (1.002e1 is 10.02) and
  // a number ending in its point.
  const std::string scattered = Run(ResultsFileHeader(2) +
                                    "10.0 -3\n-4\n\n-1.0 10.01\t-3 -4 \n  -1.2\n"
                                    "1.002e1 -3.0 -4.\n-1.3\n");
  EXPECT_EQ(scattered, standard);
  EXPECT_EQ(standard.size(), GroupDelayFileHeader(2).size() + 2 * 45);
}

TEST_F(GroupDelayTest, RecordMeetingTheEndOfTheFileIsNotUsed) {
  const std::string complete = ResultsText(2, {{10.0, 0, 0, -1.0}, {10.01, 0, 0, -1.2}});
  const std::string firstLine = "              10.01000               3.18310\n";
  struct Case {
    const char* name;
    std::string tail;
  };
  // Even the last case, with all four numbers present, is dropped: its final number runs into the
  // end of the file, so it cannot be told from one cut short.
  const std::vector<Case> cases = {
      {"three numbers", "10.02 0 0"},
      {"three numbers and a break", "10.02 0 0\n"},
      {"last number at the end", "10.02 0 0 -1.4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunDataLines(2, complete + c.tail), firstLine);
  }
  // One character after the last number is enough.
  EXPECT_EQ(RunDataLines(2, complete + "10.02 0 0 -1.3 "),
            firstLine + "              10.02000               1.59155\n");
}

TEST_F(GroupDelayTest, CrLfLineBreaksReadLikeLf) {
  const std::string lf = ResultsText(2, {{10.0, -3, -4, -1.0}, {10.01, -3, -4, -1.2}, {10.02, -3, -4, -1.3}});
  std::string crlf;
  for (char c : lf) {
    // The CR goes in before each LF, which turns every break into CR LF and leaves the rest of the
    // text as it was.
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const std::string fromLf = Run(lf);
  EXPECT_EQ(Run(crlf), fromLf);
  EXPECT_EQ(fromLf.size(), GroupDelayFileHeader(2).size() + 2 * 45);
}

TEST_F(GroupDelayTest, HeaderLineReadTakesAtMost99Characters) {
  const std::string records = "10.0 0 0 -1.0\n10.01 0 0 -1.2\n";
  const std::string line = "              10.01000               3.18310\n";
  struct Case {
    const char* name;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // A 99-character first line is skipped whole with its break; of a 100-character one the last
      // character is left over and read as the count.
      {"first line of 99", std::string(98, 'x') + "7\n3\n\nheadings\n\n" + records, GroupDelayFileHeader(3) + line},
      {"first line of 100", std::string(99, 'x') + "7\n3\n\nheadings\n\n" + records, GroupDelayFileHeader(7) + line},
      // The CR of a CR LF break is not one of the 99 characters.
      {"line 3 of 99 with CR LF", "T\r\n3\r\n" + std::string(99, 'a') + "\r\nheadings\r\nnote\r\n" + records,
       GroupDelayFileHeader(3) + line},
      // A 100-character line takes two of the four reads, so the last header line is read as data.
      {"line 3 of 100", "T\n3\n" + std::string(100, 'a') + "\nheadings\nnote\n" + records, GroupDelayFileHeader(3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.input), c.expected);
  }
}

TEST_F(GroupDelayTest, ZeroFrequencyStepGivesNoLine) {
  // The first pair would divide 0.2 rad by a zero step. It is left out, and the second pair, from
  // the repeated 10.0 to 10.01, is calculated as usual.
  EXPECT_EQ(RunDataLines(2, ResultsText(2, {{10.0, 0, 0, -1.0}, {10.0, 0, 0, -1.2}, {10.01, 0, 0, -1.4}})),
            "              10.01000               3.18310\n");
}

TEST_F(GroupDelayTest, TextThatIsNotANumberEndsTheReading) {
  const std::string records = ResultsText(3, {{10.0, 0, 0, -1.0}, {10.01, 0, 0, -1.2}});
  const std::string firstLine = "              10.01000               3.18310\n";
  // "nan" is not taken as a number, so this record is lost and the good one after it is not
  // reached either.
  EXPECT_EQ(RunDataLines(3, records + "10.02 0 nan -1.4\n10.03 0 0 -1.6\n"), firstLine);
  // Here -1.4 ends at the x and completes its record, which gives a line. The x then stops the
  // next record, so 10.03 never appears.
  EXPECT_EQ(RunDataLines(3, records + "10.02 0 0 -1.4x\n10.03 0 0 -1.6\n"),
            firstLine + "              10.02000               3.18310\n");
}

TEST_F(GroupDelayTest, ResultsWithoutACountGiveAnEmptyFile) {
  // Nothing, a title alone, a word in place of the count, and a count too large for a 32-bit
  // integer: without a count not even the header is written.
  const std::vector<std::string> inputs = {
      "",
      "Number of frequency points :",
      "Number of frequency points :\n",
      "Number of frequency points :\nabc\n\n",
      "Number of frequency points :\n99999999999\n\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    // Old content is put back before each run, so an empty result proves that the file was emptied
    // and not merely left alone.
    WriteWholeFile(OutputPath(), "old content");
    EXPECT_EQ(Run(input), "");
  }
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(GroupDelayTest, MissingResultsFileGivesAnEmptyFile) {
  WriteWholeFile(OutputPath(), "old content");
  // Absent results are treated like results without a count: an empty output replaces the old one,
  // and no message is shown.
  ComputeGroupDelay(folder_.File("absent.spv"), OutputPath(), messages_);
  bool exists = false;
  EXPECT_EQ(ReadWholeFile(OutputPath(), &exists), "");
  EXPECT_TRUE(exists);
  EXPECT_TRUE(messages_.messages().empty());
}

TEST_F(GroupDelayTest, FileThatCannotBeCreatedIsReported) {
  const std::string path = folder_.File("no such folder/filter.gdv");
  WriteWholeFile(ResultsPath(), ResultsText(1, {{10.0, 0, 0, -1.0}, {10.01, 0, 0, -1.2}}));
  const ShownMessage expected{"Cannot create the group delay file\n" + path, "VELD Analysis"};

  // Three ways to the same error: with good results, with none, and through the function that only
  // writes an empty file. Each must report it once, in the same words.
  ComputeGroupDelay(ResultsPath(), path, messages_);
  ComputeGroupDelay(folder_.File("absent.spv"), path, messages_);
  WriteEmptyGroupDelayFile(path, messages_);
  EXPECT_EQ(messages_.messages(), (std::vector<ShownMessage>{expected, expected, expected}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GroupDelayTest, FailedWriteIsReported) {
  const std::string full = "/dev/full";
  // The device exists only on some systems; elsewhere the test is skipped and not failed.
  if (!std::filesystem::exists(full)) GTEST_SKIP() << "no /dev/full";
  WriteWholeFile(ResultsPath(), ResultsText(1, {{10.0, 0, 0, -1.0}, {10.01, 0, 0, -1.2}}));
  // The device opens normally and fails only when data reaches it, so the error must be noticed
  // after writing or on closing the file.
  ComputeGroupDelay(ResultsPath(), full, messages_);
  EXPECT_EQ(messages_.messages(),
            (std::vector<ShownMessage>{{"Error writing the group delay file\n" + full, "VELD Analysis"}}));
}

TEST_F(GroupDelayTest, EmptyFileReplacesAnOldOne) {
  WriteWholeFile(OutputPath(), "old content");
  WriteEmptyGroupDelayFile(OutputPath(), messages_);
  bool exists = false;
  EXPECT_EQ(ReadWholeFile(OutputPath(), &exists), "");
  EXPECT_TRUE(exists);
  EXPECT_TRUE(messages_.messages().empty());
}

}  // namespace
