/*
 * Checks the results file down to the byte, both as single formatted lines and as whole files on
 * disk. The file tests go through one order of calls: create, write the header, write the lines,
 * optionally finish, then close. The new content takes the place of an older file only at the
 * close, and that is also where a failed write is reported. Messages go to a recorder, so the
 * tests can check their exact text and that a successful run gives none.
 */
#include "formats/results_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <locale>
#include <string>
#include <vector>

#include "solver/constants.h"
#include "support/output_files.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::MessageRecorder;
using testing_support::ResultsFileHeader;
using testing_support::ShownMessage;

// Builds a value from its magnitude and its angle in radians, the form in which the file shows the
// transmission.
Complex Polar(double magnitude, double angle) { return {magnitude * std::cos(angle), magnitude * std::sin(angle)}; }

TEST(ResultsFile, DataLinesByteForByte) {
  struct Case {
    double frequency;
    Complex reflection;
    Complex transmission;
    std::string line;
  };
  // The four fields are the frequency in GHz, the reflection and transmission in dB and the
  // transmission angle in radians, each 20 wide with 12 decimals. A magnitude of 0.1 gives -20 and
  // 1e-4 gives -80. The trailing 116 for -1e15 is rounding from multiplying by 1e-9; dividing by
  // 1e9 would give exactly -1000000, so that change would alter the bytes.
  const Case cases[] = {
      {10.5e9,
       {0.1, 0.0},
       Polar(1e-4, -1.5),
       "     10.500000000000    -20.000000000000    -80.000000000000     -1.500000000000\n"},
      // The floor of a mode that does not propagate, a unit transmission, -60 dB.
      {9e9,
       {1e-4, 0.0},
       {1.0, 0.0},
       "      9.000000000000    -80.000000000000      0.000000000000      0.000000000000\n"},
      {11e9,
       {0.0, 1e-3},
       {0.0, -1.0},
       "     11.000000000000    -60.000000000000      0.000000000000     -1.570796326795\n"},
      // A value that fills its field leaves no space; a longer one is written in full.
      {-1e14,
       {1.0, 0.0},
       {-1.0, 0.0},
       "-100000.000000000000      0.000000000000      0.000000000000      3.141592653590\n"},
      {-1e15,
       {1.0, 0.0},
       {1.0, 0.0},
       "-1000000.000000000116      0.000000000000      0.000000000000      0.000000000000\n"},
      // A magnitude of exactly zero is written as that of the smallest normal double.
      {10e9,
       {0.0, 0.0},
       {0.0, 0.0},
       "     10.000000000000  -6153.053111371775  -6153.053111371775      0.000000000000\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatResultsLine(c.frequency, c.reflection, c.transmission), c.line);
  }
}

TEST(ResultsFile, WritesHeaderAndLinesAndReplacesTheOlderFileOnceClosed) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.File("filter.spv");
  testing_support::WriteWholeFile(path, "an older results file\n");
  MessageRecorder recorder;
  ResultsFile file;
  ASSERT_TRUE(CreateResultsFile(file, path, recorder));
  WriteResultsHeader(file, 2);
  WriteResultsLine(file, 9e9, {0.1, 0.0}, {0.0, -1.0});
  WriteResultsLine(file, 10e9, {0.1, 0.0}, {0.0, -1.0});
  // Finishing succeeds without touching the older file, as the next check shows; only the close
  // puts the new one in its place.
  EXPECT_TRUE(FinishResultsFile(file, recorder));
  EXPECT_EQ(testing_support::ReadWholeFile(path), "an older results file\n");  // until it is closed
  EXPECT_TRUE(CloseResultsFile(file, recorder));
  EXPECT_TRUE(recorder.messages().empty());
  EXPECT_EQ(testing_support::ReadWholeFile(path), ResultsFileHeader(2) +
                                                      FormatResultsLine(9e9, {0.1, 0.0}, {0.0, -1.0}) +
                                                      FormatResultsLine(10e9, {0.1, 0.0}, {0.0, -1.0}));

  // The header of a run that stops at the limit check; a negative count keeps its sign.
  ASSERT_TRUE(CreateResultsFile(file, path, recorder));
  WriteResultsHeader(file, -3);
  // Closed without FinishResultsFile this time: the close alone is enough to put the file in
  // place.
  EXPECT_TRUE(CloseResultsFile(file, recorder));
  EXPECT_EQ(testing_support::ReadWholeFile(path), ResultsFileHeader(-3));
}

TEST(ResultsFile, FileThatCannotBeCreated) {
  testing_support::TemporaryFolder folder;
  // One path lies in a folder that does not exist, the other is itself a folder. Both must fail on
  // creation, with a single message.
  for (const std::string& path : {folder.File("missing/filter.spv"), folder.path().string()}) {
    MessageRecorder recorder;
    ResultsFile file;
    EXPECT_FALSE(CreateResultsFile(file, path, recorder));
    EXPECT_EQ(recorder.messages(),
              (std::vector<ShownMessage>{{"Cannot create the results file\n" + path, "VELD Analysis"}}));
  }
}

TEST(ResultsFile, FailedWriteIsReportedAtClose) {
  // On Linux this device can be opened, but writing to it fails as if the disk were full. Creation
  // therefore succeeds, and the error has to be kept until the close.
  const std::string path = "/dev/full";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no /dev/full";
  MessageRecorder recorder;
  ResultsFile file;
  ASSERT_TRUE(CreateResultsFile(file, path, recorder));
  WriteResultsHeader(file, 2);
  WriteResultsLine(file, 9e9, {0.1, 0.0}, {1.0, 0.0});
  EXPECT_FALSE(CloseResultsFile(file, recorder));
  EXPECT_EQ(recorder.messages(),
            (std::vector<ShownMessage>{{"Error writing the results file\n" + path, "VELD Analysis"}}));
}

// Writes a small file and returns its bytes, read before the temporary folder goes. If creation
// fails the result is empty and cannot match the expected text. The five-digit count would also
// show a thousands separator taken from the locale.
std::string WrittenFile() {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.File("filter.spv");
  MessageRecorder recorder;
  ResultsFile file;
  if (!CreateResultsFile(file, path, recorder)) return {};
  WriteResultsHeader(file, 12345);
  WriteResultsLine(file, 10.5e9, {0.1, 0.0}, Polar(1e-4, -1.5));
  CloseResultsFile(file, recorder);
  return testing_support::ReadWholeFile(path);
}

TEST(ResultsFile, NumbersUnchangedUnderACommaDecimalLocale) {
  const std::string expected =
      ResultsFileHeader(12345) + "     10.500000000000    -20.000000000000    -80.000000000000     -1.500000000000\n";
  // Checked first under the locale the test starts in, so a plain formatting error is not mistaken
  // for an effect of the comma locales.
  ASSERT_EQ(WrittenFile(), expected);
  const int systemLocales = testing_support::ForEachCommaDecimalLocale([&] { EXPECT_EQ(WrittenFile(), expected); });
  // Skipping at this point does not hide a mismatch found above: a test with a failed check is
  // still reported as failed.
  if (systemLocales == 0) GTEST_SKIP() << "only the built-in comma locale was tried: none is installed";
}

}  // namespace
