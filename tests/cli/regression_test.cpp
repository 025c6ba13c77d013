// The byte-exact regression net: every case of tests/data/regression/cases.txt, analysed by the
// command-line tool, writes exactly the stored .spv and .gdv (scripts/update-regression rewrites them).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/workers.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;

// One entry of the case list. The name is also the stem of the files written into the temporary
// folder and of the stored .spv and .gdv, so renaming a case means renaming its stored pair.
struct RegressionCase {
  std::string name;
  std::string input;  // relative to the project root
};

// Cuts spaces and tabs from both ends: in "  a b\t" first is 2 and the last kept character is at
// 4, so 3 characters stay, "a b". Text of blanks alone returns early, because substr at npos would
// throw.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<RegressionCase> ReadCases() {
  std::ifstream list(TestDataPath("regression/cases.txt"));
  std::vector<RegressionCase> cases;
  std::string line;
  while (std::getline(list, line)) {
    // The emptiness test comes first, so [0] is read only when there is a character.
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    // Without a bar, find gives npos and npos + 1 wraps to 0, so name and input both become the
    // whole trimmed line.
    const auto bar = line.find('|');
    cases.push_back({Trim(line.substr(0, bar)), Trim(line.substr(bar + 1))});
  }
  return cases;
}

TEST(RegressionNet, EveryCaseWritesTheStoredBytes) {
  const std::vector<RegressionCase> cases = ReadCases();
  // An unreadable list gives no cases, and the loop would then pass without checking anything; the
  // lower bound turns that into a failure.
  ASSERT_GE(cases.size(), 18u);
  TemporaryFolder folder;
  for (const RegressionCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::string spv = folder.File(entry.name + ".spv");
    const std::string gdv = folder.File(entry.name + ".gdv");
    testing_support::RunProgram(KORVANE_CLI_PATH,
                                {"--quiet", "--spv", spv, "--gdv", gdv, KORVANE_SOURCE_DIR "/" + entry.input}, folder);
    bool expectedExists = false;
    const std::string expectedSpv = ReadWholeFile(TestDataPath("regression/" + entry.name + ".spv"), &expectedExists);
    // A missing stored .spv ends the whole test here, so the cases after it are not run.
    ASSERT_TRUE(expectedExists);
    EXPECT_TRUE(ReadWholeFile(spv) == expectedSpv) << "the .spv bytes changed";
    EXPECT_TRUE(ReadWholeFile(gdv) == ReadWholeFile(TestDataPath("regression/" + entry.name + ".gdv")))
        << "the .gdv bytes changed";
  }
}

TEST(RegressionNet, EveryJobCountWritesTheStoredBytesAndMessages) {
  // The net above runs on every core; one thread, two workers and the core count given outright
  // must write the same files, messages and exit status.
  const std::vector<RegressionCase> cases = ReadCases();
  ASSERT_GE(cases.size(), 18u);
  TemporaryFolder folder;
  const std::string spv = folder.File("out.spv");
  const std::string gdv = folder.File("out.gdv");
  for (const RegressionCase& entry : cases) {
    SCOPED_TRACE(entry.name);
    const std::string input = KORVANE_SOURCE_DIR "/" + entry.input;
    // Each case starts without the pair of the case before: a refused run keeps an older pair.
    std::filesystem::remove(spv);
    std::filesystem::remove(gdv);
    const testing_support::ProcessResult all =
        testing_support::RunProgram(KORVANE_CLI_PATH, {"--quiet", "--spv", spv, "--gdv", gdv, input}, folder);
    for (int jobs : {1, 2, korvane::AvailableCores()}) {
      SCOPED_TRACE(jobs);
      const testing_support::ProcessResult run = testing_support::RunProgram(
          KORVANE_CLI_PATH, {"--quiet", "--jobs", std::to_string(jobs), "--spv", spv, "--gdv", gdv, input}, folder);
      EXPECT_EQ(run.status, all.status);
      EXPECT_EQ(run.err, all.err);
      EXPECT_EQ(run.out, all.out);
      EXPECT_TRUE(ReadWholeFile(spv) == ReadWholeFile(TestDataPath("regression/" + entry.name + ".spv")))
          << "the .spv bytes changed";
      EXPECT_TRUE(ReadWholeFile(gdv) == ReadWholeFile(TestDataPath("regression/" + entry.name + ".gdv")))
          << "the .gdv bytes changed";
    }
  }
}

}  // namespace
