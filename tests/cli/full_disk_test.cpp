// A results file that fills the disk part-way through the sweep (a file-size limit on the
// korvane process): the run stops at the same line, with the same message, whatever the job count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/workers.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessLimits;
using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::RunProgram;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

TEST(FullDisk, ResultsFileStopsAtTheSameLineWithTheSameMessageForEveryJobCount) {
  TemporaryFolder folder;
  const std::string input = folder.File("filter5.iv");
  WriteWholeFile(input, ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter5.iv"));
  const std::string spv = folder.File("filter5.spv");
  const std::string gdv = folder.File("filter5.gdv");

  const ProcessResult complete = RunProgram(KORVANE_CLI_PATH, {"--jobs", "1", input}, folder);
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string whole = ReadWholeFile(spv);

  // Limits that cut the file at its first write-back, at a later one, and inside a line.
  for (const long long limit : {4000LL, 10000LL, 12345LL}) {
    SCOPED_TRACE(limit);
    ASSERT_LT(limit, static_cast<long long>(whole.size()));
    const ProcessLimits limits{limit};
    const ProcessResult single = RunProgram(KORVANE_CLI_PATH, {"--jobs", "1", input}, folder, limits);
    const std::string stopped = ReadWholeFile(spv);
    const std::string groupDelay = ReadWholeFile(gdv);
    EXPECT_EQ(single.status, 1);
    EXPECT_NE(single.err.find("Error writing the results file\n" + spv), std::string::npos) << single.err;
    // What reached the disk is the start of the complete file, up to the limit.
    EXPECT_LE(stopped.size(), static_cast<std::size_t>(limit));
    EXPECT_EQ(whole.compare(0, stopped.size(), stopped), 0);

    for (int jobs : {2, korvane::AvailableCores()}) {
      SCOPED_TRACE(jobs);
      const ProcessResult run = RunProgram(KORVANE_CLI_PATH, {"--jobs", std::to_string(jobs), input}, folder, limits);
      EXPECT_EQ(run.status, single.status);
      EXPECT_EQ(run.err, single.err);
      EXPECT_EQ(run.out, single.out);
      EXPECT_TRUE(ReadWholeFile(spv) == stopped) << "the results files differ";
      EXPECT_TRUE(ReadWholeFile(gdv) == groupDelay) << "the group-delay files differ";
    }
  }
}

}  // namespace
