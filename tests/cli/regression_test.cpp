// The byte-exact regression net: every case of tests/data/regression/cases.txt, analysed by the
// command-line tool, writes exactly the stored .spv and .gdv (scripts/update-regression rewrites them).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;

struct RegressionCase {
  std::string name;
  std::string input;  // relative to the project root
};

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
    if (Trim(line).empty() || Trim(line)[0] == '#') continue;
    const auto bar = line.find('|');
    cases.push_back({Trim(line.substr(0, bar)), Trim(line.substr(bar + 1))});
  }
  return cases;
}

TEST(RegressionNet, EveryCaseWritesTheStoredBytes) {
  const std::vector<RegressionCase> cases = ReadCases();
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
    ASSERT_TRUE(expectedExists);
    EXPECT_TRUE(ReadWholeFile(spv) == expectedSpv) << "the .spv bytes changed";
    EXPECT_TRUE(ReadWholeFile(gdv) == ReadWholeFile(TestDataPath("regression/" + entry.name + ".gdv")))
        << "the .gdv bytes changed";
  }
}

}  // namespace
