/*
 * Runs whole two-port jobs on disk and checks the files and messages they leave. A test copies a
 * structure file into a temporary folder, derives the output names beside it and calls
 * RunTwoPortAnalysisJob. Three outcomes are kept apart: the return value is 1 when the analysis
 * completes and 0 when it does not, the written flag tells whether the two-port outputs were
 * written, and the sink collects the messages. A failed output thus leaves the return value at 1
 * and clears the flag.
 */
#include "runs/two_port_job.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "formats/csv_table.h"
#include "formats/touchstone_writer.h"
#include "two_port_sweep.h"

using namespace korvane;

namespace {

using testing_support::ParseTouchstoneNumbers;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// A copy of a fixture in folder, so that the outputs are named beside it.
std::string Copy(const TemporaryFolder& folder, const std::string& fixture) {
  // Only the last part of the name is kept: "formats/falling.iv" becomes "falling.iv" directly in
  // the folder, so no subfolder has to exist.
  const std::string path = folder.File(std::filesystem::path(fixture).filename().string());
  WriteWholeFile(path, ReadWholeFile(TestDataPath(fixture)));
  return path;
}

TwoPortOutputs Beside(const std::string& input) { return {DeriveTouchstoneName(input), DeriveTableName(input)}; }

TEST(TwoPortJob, WritesTheOutputsOfTheLibraryAndLeavesTheResultsFilesAsTheyAre) {
  TemporaryFolder folder;
  for (const std::string fixture : {"formats/offset_lossy.iv", "formats/partial_reversed.iv", "formats/falling.iv",
                                    "formats/repeated.iv", "formats/output_cutoff.iv"}) {
    const std::string input = Copy(folder, fixture);
    const OutputNames outputs = DeriveOutputNames(input);
    // Three characters are cut, the length of ".iv": "falling.iv" becomes "falling.s2p".
    EXPECT_EQ(DeriveTouchstoneName(input), input.substr(0, input.size() - 3) + ".s2p");
    NoProgress progress;
    CollectingMessageSink sink;
    // Starts at the opposite of what is expected, so the check fails if the job does not set the
    // flag.
    bool written = false;
    EXPECT_EQ(RunTwoPortAnalysisJob(input, outputs, Beside(input), progress, sink, &written), 1);
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(written);

    // The plain job on the same input is the reference: asking for two-port outputs must not
    // change a byte of the results or group-delay file. Its files have fixed names, used again for
    // each fixture.
    const OutputNames plain{folder.File("plain.spv"), folder.File("plain.gdv")};
    EXPECT_EQ(RunAnalysisJob(input, plain, progress, sink), 1);
    EXPECT_EQ(ReadWholeFile(outputs.results), ReadWholeFile(plain.results));
    EXPECT_EQ(ReadWholeFile(outputs.groupDelay), ReadWholeFile(plain.groupDelay));

    // The same bytes as the writers give over the library's own sweep.
    const testing_support::TwoPortSweep sweep = testing_support::SweepTwoPort(input);
    EXPECT_EQ(ReadWholeFile(DeriveTouchstoneName(input)),
              FormatTouchstone(sweep.Response(StructureFileOrigin(input))).text);
    EXPECT_EQ(ReadWholeFile(DeriveTableName(input)), FormatCsvTable(sweep.Response("")));
  }
}

// The results file's |S11| (dB), |S12| (dB) and Ph(S12) columns are the Touchstone file's S11 and
// S21 at every point.
TEST(TwoPortJob, TouchstoneAgreesWithTheResultsFileColumns) {
  TemporaryFolder folder;
  for (const std::string fixture : {"formats/offset_lossy.iv", "golden/asym_offset_irises.iv"}) {
    const std::string input = Copy(folder, fixture);
    const OutputNames outputs = DeriveOutputNames(input);
    NoProgress progress;
    CollectingMessageSink sink;
    ASSERT_EQ(RunTwoPortAnalysisJob(input, outputs, {DeriveTouchstoneName(input), ""}, progress, sink), 1);
    const testing_support::TouchstoneNumbers touchstone =
        ParseTouchstoneNumbers(ReadWholeFile(DeriveTouchstoneName(input)));

    std::istringstream results(ReadWholeFile(outputs.results));
    results.imbue(std::locale::classic());
    std::string line;
    // Five heading lines come before the rows.
    for (int i = 0; i < 5; ++i) std::getline(results, line);
    std::size_t point = 0;
    std::string frequency;
    double s11Db = 0.0, s21Db = 0.0, phase = 0.0;
    // Rows are paired with Touchstone points by position. The frequency is read as text so that it
    // can be matched digit for digit, which also shows that the pairing holds.
    while (results >> frequency >> s11Db >> s21Db >> phase) {
      ASSERT_LT(point, touchstone.data.size());
      const std::vector<double>& d = touchstone.data[point];
      EXPECT_EQ(touchstone.frequencyTexts[point], frequency);
      // d holds S11 in entries 0 and 1 and S21 in 2 and 3. The level is 20 log10 of the magnitude,
      // so 0.1 gives -20 dB, and the phase is compared in radians, as atan2 returns it.
      EXPECT_NEAR(20.0 * std::log10(std::hypot(d[0], d[1])), s11Db, 1e-9) << frequency;
      EXPECT_NEAR(20.0 * std::log10(std::hypot(d[2], d[3])), s21Db, 1e-9) << frequency;
      EXPECT_NEAR(std::atan2(d[3], d[2]), phase, 1e-9) << frequency;
      ++point;
    }
    // The loop ends at the first row it cannot read, so a results file that is cut short would
    // pass unnoticed without this count.
    EXPECT_EQ(point, touchstone.data.size());
  }
}

TEST(TwoPortJob, AnOutputThatCannotBeWrittenIsReportedAndTheOthersAreStillWritten) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, "formats/offset_lossy.iv");
  const OutputNames outputs = DeriveOutputNames(input);
  const std::string unwritable = folder.File("missing folder/f.s2p");
  NoProgress progress;
  CollectingMessageSink sink;
  bool written = true;
  // The analysis itself completes, hence 1; the missing folder affects just the Touchstone file
  // and clears the flag.
  EXPECT_EQ(RunTwoPortAnalysisJob(input, outputs, {unwritable, DeriveTableName(input)}, progress, sink, &written), 1);
  EXPECT_FALSE(written);
  EXPECT_EQ(sink.messages, (std::vector<Message>{{"Cannot create the Touchstone file\n" + unwritable, "KORVANE"}}));
  EXPECT_FALSE(ReadWholeFile(DeriveTableName(input)).empty());
  EXPECT_FALSE(ReadWholeFile(outputs.groupDelay).empty());

  const std::string unwritableTable = folder.File("missing folder/f.csv");
  CollectingMessageSink second;
  // The roles are exchanged: now the table fails and the Touchstone file must still appear.
  EXPECT_EQ(RunTwoPortAnalysisJob(input, outputs, {folder.File("g.s2p"), unwritableTable}, progress, second, &written),
            1);
  EXPECT_FALSE(written);
  EXPECT_EQ(second.messages, (std::vector<Message>{{"Cannot create the table file\n" + unwritableTable, "KORVANE"}}));
  EXPECT_TRUE(Exists(folder.File("g.s2p")));
}

TEST(TwoPortJob, NothingIsWrittenOfASweepThatDidNotRunToItsEnd) {
  TemporaryFolder folder;
  NoProgress progress;
  // The analysis stops at its geometry check.
  const std::string bad = Copy(folder, "cli/geometry_error.iv");
  CollectingMessageSink sink;
  bool written = true;
  EXPECT_EQ(RunTwoPortAnalysisJob(bad, DeriveOutputNames(bad), Beside(bad), progress, sink, &written), 0);
  EXPECT_FALSE(written);
  // The size is asserted before the messages are indexed. Their order is fixed: the analysis's own
  // error, then one message for the Touchstone file and one for the table.
  ASSERT_EQ(sink.messages.size(), 3u);
  EXPECT_EQ(sink.messages[0].caption, "VELD Analysis");
  EXPECT_EQ(sink.messages[1],
            (Message{"No Touchstone file written: the analysis did not run to the end of its sweep\n" +
                         DeriveTouchstoneName(bad),
                     "KORVANE"}));
  EXPECT_EQ(sink.messages[2],
            (Message{"No table file written: the analysis did not run to the end of its sweep\n" + DeriveTableName(bad),
                     "KORVANE"}));
  EXPECT_FALSE(Exists(DeriveTouchstoneName(bad)));
  EXPECT_FALSE(Exists(DeriveTableName(bad)));

  // A cancelled sweep; the caller's own hooks are still called.
  const std::string input = Copy(folder, "formats/offset_lossy.iv");
  std::atomic<bool> cancel{false};
  long long seen = 0;
  RunHooks hooks;
  // Points are numbered from 0, so cancelling at point 2 comes after three points. A final seen of
  // 3 shows that no further point is reported once the flag is set.
  hooks.pointWritten = [&](long long point, const PointResult& result) {
    EXPECT_TRUE(result.fullTwoPort);
    seen = point + 1;
    if (point == 2) cancel = true;
  };
  CollectingMessageSink cancelled;
  EXPECT_EQ(RunTwoPortAnalysisJob(input, DeriveOutputNames(input), Beside(input),
                                  RunControl(kAllCores, &cancel, &progress), cancelled, &written, hooks),
            0);
  EXPECT_EQ(seen, 3);
  EXPECT_FALSE(written);
  EXPECT_TRUE(cancelled.messages.empty());  // the caller reports its own cancellation
  // Three points had been reported by then, so neither a partial Touchstone file nor a partial
  // table may remain.
  EXPECT_FALSE(Exists(DeriveTouchstoneName(input)));
  EXPECT_FALSE(Exists(DeriveTableName(input)));
}

TEST(TwoPortJob, WithoutTwoPortOutputsItIsThePlainJob) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, "formats/all_cutoff.iv");
  NoProgress progress;
  CollectingMessageSink sink;
  bool written = false;
  RunHooks hooks;
  // With no two-port output named, the points arrive without the full 2-port, and written still
  // ends true because no requested output failed.
  hooks.pointWritten = [](long long, const PointResult& result) { EXPECT_FALSE(result.fullTwoPort); };
  EXPECT_EQ(RunTwoPortAnalysisJob(input, DeriveOutputNames(input), {}, progress, sink, &written, hooks), 1);
  EXPECT_TRUE(written);
  EXPECT_TRUE(sink.messages.empty());

  // Every point cut off: the table is written, the Touchstone file is not.
  EXPECT_EQ(RunTwoPortAnalysisJob(input, DeriveOutputNames(input), Beside(input), progress, sink, &written), 1);
  EXPECT_FALSE(written);
  EXPECT_EQ(sink.messages,
            (std::vector<Message>{
                {"No Touchstone file written: the fundamental mode is cut off at a port at every frequency point\n" +
                     DeriveTouchstoneName(input),
                 "KORVANE"}}));
  EXPECT_FALSE(Exists(DeriveTouchstoneName(input)));
  EXPECT_TRUE(Exists(DeriveTableName(input)));
}

// A negative interval count makes a sweep without points, which the analysis completes: the table
// is its header alone, and no Touchstone file is written.
TEST(TwoPortJob, ASweepWithoutPointsGivesAHeaderOnlyTable) {
  TemporaryFolder folder;
  const std::string input = Copy(folder, "formats/empty_sweep.iv");
  NoProgress progress;
  CollectingMessageSink sink;
  bool written = true;
  EXPECT_EQ(RunTwoPortAnalysisJob(input, DeriveOutputNames(input), Beside(input), progress, sink, &written), 1);
  EXPECT_FALSE(written);
  // An empty sweep has its own wording, distinct from that of a sweep whose points are all cut
  // off.
  EXPECT_EQ(sink.messages,
            (std::vector<Message>{
                {"No Touchstone file written: the sweep has no point\n" + DeriveTouchstoneName(input), "KORVANE"}}));
  // Table lines end in CR LF, while the Touchstone text uses LF alone.
  EXPECT_EQ(ReadWholeFile(DeriveTableName(input)), std::string(kCsvTableHeader) + "\r\n");
}

}  // namespace
