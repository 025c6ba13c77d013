// Runs the built korvane executable as a process on small structure files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "base/version.h"
#include "support/run_korvane.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

using testing_support::ProcessResult;

// Runs korvane with the arguments, standard output and error captured in files of folder.
std::string Example(const TemporaryFolder& folder, const std::string& name) {
  // Copies the small structure into the folder under the given name. Outputs are named after the
  // input and land beside it, so running on the test data itself would write into the source tree.
  const std::string path = folder.File(name);
  WriteWholeFile(path, ReadWholeFile(testing_support::TestDataPath("cli/small.iv")));
  return path;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

TEST(CommandLine, WritesBothFilesBesideTheInputAsTheAnalysisJobDoes) {
  TemporaryFolder folder;
  // Spaces, a comma and non-ASCII letters must survive both the argument list and the derivation
  // of the output names.
  const std::string input = Example(folder, "with space and a very long name, ünïcode.iv");
  const ProcessResult run = RunKorvane(folder, {input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");  // not a terminal: no progress display

  // The same analysis runs again inside the test, under names of its own so that it does not
  // overwrite what the process wrote.
  const OutputNames expected{folder.File("direct.spv"), folder.File("direct.gdv")};
  NoProgress progress;
  MessageBoxSink messages;
  // The job is expected to return 1 here, where the process exits with 0 for the same input.
  ASSERT_EQ(RunAnalysisJob(input, expected, progress, messages), 1);
  const OutputNames written = DeriveOutputNames(input);
  EXPECT_EQ(ReadWholeFile(written.results), ReadWholeFile(expected.results));
  EXPECT_EQ(ReadWholeFile(written.groupDelay), ReadWholeFile(expected.groupDelay));
  // Two empty files would compare equal as well, so the comparison above means something only if
  // there is content.
  EXPECT_FALSE(ReadWholeFile(written.groupDelay).empty());
}

TEST(CommandLine, OverridesNameTheOutputs) {
  TemporaryFolder folder;
  const std::string input = Example(folder, "f.iv");
  // The input stands between the two options, so options must be accepted on either side of it.
  const ProcessResult run = RunKorvane(folder, {"--spv", folder.File("a.txt"), input, "--gdv", folder.File("b.txt")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Exists(folder.File("a.txt")));
  EXPECT_TRUE(Exists(folder.File("b.txt")));
  // An override replaces the derived name and does not add a second copy under it.
  EXPECT_FALSE(Exists(folder.File("f.spv")));
}

TEST(CommandLine, ErrorFileReportsAndTheNextFileIsStillAnalysed) {
  TemporaryFolder folder;
  const std::string bad = folder.File("bad.iv");
  WriteWholeFile(bad, ReadWholeFile(testing_support::TestDataPath("cli/geometry_error.iv")));
  const std::string good = Example(folder, "good.iv");
  // The good file comes last, so its results show that neither failure before it ended the run.
  // One failed input is enough for status 1.
  const ProcessResult run = RunKorvane(folder, {bad, folder.File("missing.iv"), good});
  EXPECT_EQ(run.status, 1);
  // The whole text is compared, which also shows that the good file adds nothing to it. In the
  // note, section 1 starts at its offset of 30 mm and ends at 30 + 10 = 40 mm, beyond the 22.86 mm
  // where section 0 ends.
  EXPECT_EQ(run.err,
            "VELD Analysis: Error in the geometry. Check the input data\n"
            "korvane: note: " +
                bad +
                ": discontinuity 0: section 0 (line 18), 22.86 mm wide, and section 1 (line 19), 10 mm wide at the "
                "offset 30 mm (line 22), do not overlap: section 0 spans 0 to 22.86 mm, section 1 30 mm to 40 mm\n"
                "VELD Analysis: Cannot open the structure file\n" +
                folder.File("missing.iv") + "\n");
  // A file with a geometry error still gets its results file, holding just the header of five
  // lines.
  const std::string header = ReadWholeFile(folder.File("bad.spv"));
  EXPECT_EQ(header.find("Number of frequency points :\n"), 0u);
  EXPECT_EQ(std::count(header.begin(), header.end(), '\n'), 5);
  // Even an input that cannot be opened leaves its output files behind.
  EXPECT_TRUE(Exists(folder.File("missing.gdv")));
  // More text than the bare header means that frequency points were written.
  EXPECT_GT(ReadWholeFile(folder.File("good.spv")).size(), header.size());
}

TEST(CommandLine, UsageErrorsWriteNothing) {
  TemporaryFolder folder;
  const std::string input = Example(folder, "f.iv");
  const std::string other = Example(folder, "g.iv");
  // Both inputs are valid structures, so a refusal can come from the arguments alone. The cases
  // share one folder; a file written by one of them would also fail the checks of those after it.
  const std::vector<std::vector<std::string>> cases = {
      {},                                                             // no input file
      {"--frobnicate", input},                                        // unknown option
      {".iv"},                                                        // too short to name the outputs
      {"--spv", input, input},                                        // would overwrite the structure file
      {"--spv", folder.File("x"), "--gdv", folder.File("x"), input},  // both outputs the same file
      {"--spv", folder.File("x.spv"), input, other},                  // an override with two inputs
      {"--gdv", folder.File("./f.iv"), input},                        // the same file under another spelling
      {"--jobs", "0", input},                                         // no worker
      {"-j", "many", input},                                          // not a number
      {"--jobs", "1025", input},                                      // beyond the most workers a run uses
      {input, "--jobs"},                                              // no count
  };
  for (const std::vector<std::string>& arguments : cases) {
    // front() on an empty vector is undefined, and the first case has no arguments.
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.front());
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, 2);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.err.rfind("korvane: ", 0), 0u) << run.err;
    EXPECT_FALSE(Exists(folder.File("f.spv")));
    EXPECT_FALSE(Exists(folder.File("x")));
    EXPECT_FALSE(Exists(folder.File("x.spv")));
    // Several cases name the input as an output, so its bytes are checked as well as the absence
    // of new files.
    EXPECT_EQ(ReadWholeFile(input), ReadWholeFile(testing_support::TestDataPath("cli/small.iv")));
  }
}

TEST(CommandLine, HelpAndVersion) {
  TemporaryFolder folder;
  const ProcessResult help = RunKorvane(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  // Help that was asked for goes to standard output with status 0, whereas a usage error goes to
  // standard error with status 2.
  for (const char* text :
       {"--spv", "--gdv", "--quiet", "--jobs", "--version", ".spv", ".gdv", "last three characters"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const ProcessResult version = RunKorvane(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  // The project version, printed after the program name.
  EXPECT_EQ(version.out, std::string("korvane ") + kKorvaneVersion + "\n");
}

}  // namespace
