// A disk that fills part-way through the writing of an output (a file-size limit on the korvane
// process, which writes the file beside its target first): the run stops at the same point, with the
// same message, whatever the job count, and the files at the outputs' paths are the older ones, byte
// for byte, or none where none was; no temporary is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// The names of the folder's files, the captured standard streams left out.
std::vector<std::string> FilesIn(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FullDisk, AFileCutByTheDiskLeavesTheOlderPairForEveryJobCount) {
  TemporaryFolder folder;
  const std::string input = folder.File("filter5.iv");
  WriteWholeFile(input, ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter5.iv"));
  const std::string spv = folder.File("filter5.spv");
  const std::string gdv = folder.File("filter5.gdv");

  const ProcessResult complete = RunProgram(KORVANE_CLI_PATH, {"--jobs", "1", input}, folder);
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string whole = ReadWholeFile(spv);
  const std::string wholeGroupDelay = ReadWholeFile(gdv);

  // Limits that cut the file at its first write-back, at a later one, and inside a line; each with
  // the older pair in place and without one.
  for (const bool older : {true, false}) {
    for (const long long limit : {4000LL, 10000LL, 12345LL}) {
      SCOPED_TRACE(std::to_string(limit) + (older ? " over an older pair" : " without an older pair"));
      ASSERT_LT(limit, static_cast<long long>(whole.size()));
      ProcessLimits limits;
      limits.fileSizeBytes = limit;
      std::string firstErr;
      for (int jobs : {1, 2, korvane::AvailableCores()}) {
        SCOPED_TRACE(jobs);
        if (older) {
          WriteWholeFile(spv, whole);
          WriteWholeFile(gdv, wholeGroupDelay);
        } else {
          std::filesystem::remove(spv);
          std::filesystem::remove(gdv);
        }
        const ProcessResult run = RunProgram(KORVANE_CLI_PATH, {"--jobs", std::to_string(jobs), input}, folder, limits);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Error writing the results file\n" + spv), std::string::npos) << run.err;
        if (jobs == 1) firstErr = run.err;
        EXPECT_EQ(run.err, firstErr);
        EXPECT_EQ(run.out, "");
        if (older) {
          EXPECT_TRUE(ReadWholeFile(spv) == whole) << "the older results file changed";
          EXPECT_TRUE(ReadWholeFile(gdv) == wholeGroupDelay) << "the older group-delay file changed";
          EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"filter5.gdv", "filter5.iv", "filter5.spv"}));
        } else {
          EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"filter5.iv"}));
        }
      }
    }
  }
}

}  // namespace
