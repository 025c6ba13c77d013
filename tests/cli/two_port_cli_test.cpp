// The 2-port options of the command-line tool, run as a process.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

std::string Example(const TemporaryFolder& folder, const std::string& name,
                    const std::string& fixture = "formats/offset_lossy.iv") {
  const std::string path = folder.File(name);
  WriteWholeFile(path, ReadWholeFile(testing_support::TestDataPath(fixture)));
  return path;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The peak resident memory (KiB) of the command-line tool run with arguments in folder, which must
// succeed.
long PeakMemoryKiB(const TemporaryFolder& folder, const std::vector<std::string>& arguments) {
  const pid_t child = testing_support::StartProgram(KORVANE_CLI_PATH, arguments, folder);
  int status = 0;
  rusage usage{};
  EXPECT_EQ(wait4(child, &status, 0, &usage), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadWholeFile(folder.File("stderr.txt"));
  return usage.ru_maxrss;
}

std::size_t LineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The 2-port outputs take the points as the sweep gives them, like the results file: a long sweep's
// Touchstone file and table add no memory that grows with the sweep (held, the 100001 points and their
// text would take over 60 MB).
TEST(TwoPortCommandLine, ALongSweepsTouchstoneFileAndTableTakeNoMemoryThatGrowsWithIt) {
  if (testing_support::UnderSanitizer()) GTEST_SKIP() << "a sanitizer's allocator keeps freed memory: no peak to compare";
  TemporaryFolder folder;
  std::string structure = ReadWholeFile(testing_support::TestDataPath("formats/plain_guide.iv"));
  const std::string intervals = "Number of frequency intervals (M)\n20\n";
  ASSERT_NE(structure.find(intervals), std::string::npos);
  structure.replace(structure.find(intervals), intervals.size(), "Number of frequency intervals (M)\n100000\n");
  const std::string f = folder.File("long.iv");
  WriteWholeFile(f, structure);
  const long plain = PeakMemoryKiB(folder, {"-j", "1", f});
  const long twoPort = PeakMemoryKiB(folder, {"-j", "1", "--touchstone", "--csv", f});
  EXPECT_LT(twoPort - plain, 8 * 1024) << plain << " KiB without the 2-port, " << twoPort << " KiB with it";
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("long.csv"))), 100002u);  // the header and a row per point
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("long.s2p"))), 11u + 3u * 100001u);
  // The temporary store of the points is gone with the run.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
  EXPECT_EQ(files, 7u);  // long.iv .spv .gdv .s2p .csv, stdout.txt, stderr.txt
}

TEST(TwoPortCommandLine, TouchstoneAndTableBesideEachInputWithTheResultsFilesUnchanged) {
  TemporaryFolder folder;
  const std::string f = Example(folder, "f.iv");
  const std::string g = Example(folder, "g.iv", "cli/small.iv");
  const ProcessResult plain = RunKorvane(folder, {f, g});
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string spv = ReadWholeFile(folder.File("f.spv"));
  const std::string gdv = ReadWholeFile(folder.File("g.gdv"));
  EXPECT_FALSE(Exists(folder.File("f.s2p")));
  EXPECT_FALSE(Exists(folder.File("f.csv")));

  // Without the self-check (the files are the same with it: plain ran it).
  const ProcessResult run = RunKorvane(folder, {"--no-self-check", "--touchstone", "--csv", f, g});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadWholeFile(folder.File("f.spv")), spv);
  EXPECT_EQ(ReadWholeFile(folder.File("g.gdv")), gdv);
  for (const char* name : {"f.s2p", "g.s2p"}) {
    EXPECT_EQ(ReadWholeFile(folder.File(name)).find("! KORVANE 2-port: fundamental mode, structure file "), 0u);
  }
  EXPECT_EQ(ReadWholeFile(folder.File("f.csv")).find("freq_ghz,s11_re,"), 0u);
  EXPECT_TRUE(Exists(folder.File("g.csv")));
}

TEST(TwoPortCommandLine, PathsOfTheSingleInput) {
  TemporaryFolder folder;
  const std::string f = Example(folder, "f.iv");
  // An explicit path replaces the default name instead of adding a second copy, hence the checks
  // that f.s2p and f.csv are absent. The results file keeps its default place beside the input.
  const ProcessResult run =
      RunKorvane(folder, {"--s2p", folder.File("out.s2p"), "--csv-file", folder.File("t.txt"), f});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Exists(folder.File("out.s2p")));
  EXPECT_TRUE(Exists(folder.File("t.txt")));
  EXPECT_FALSE(Exists(folder.File("f.s2p")));
  EXPECT_FALSE(Exists(folder.File("f.csv")));
  EXPECT_TRUE(Exists(folder.File("f.spv")));
}

// Every case must be refused before any output is created, with exit status 2, which sets a usage
// error apart from the status 1 of an output that could not be written.
TEST(TwoPortCommandLine, UsageErrorsWriteNothing) {
  TemporaryFolder folder;
  const std::string f = Example(folder, "f.iv");
  const std::string g = Example(folder, "g.iv");
  const std::string other = Example(folder, "f.jv");  // names the same outputs as f.iv
  // Each row is a complete argument list and needs at least two entries, because the trace message
  // below reads the first two.
  const std::vector<std::vector<std::string>> cases = {
      {"--s2p", folder.File("x.s2p"), f, g},                                    // a path with two inputs
      {"--csv-file", folder.File("x.csv"), f, g},                               // likewise
      {"--s2p", f, f},                                                          // would overwrite the input
      {"--csv-file", folder.File("./f.iv"), f, "--spv", folder.File("s")},      // the input under another spelling
      {"--s2p", folder.File("x"), "--spv", folder.File("x"), f},                // the results file
      {"--csv-file", folder.File("f.gdv"), f},                                  // the group-delay file
      {"--s2p", folder.File("x"), "--csv-file", folder.File("x"), f},           // both 2-port outputs the same
      {"--touchstone", f, other},                                               // two inputs, one f.s2p
      {"--touchstone", "--csv-file", folder.File("f.s2p"), f},                  // the table on the Touchstone file
      {"--s2p", "", f},                                                         // an empty path
      {"--s2p", f},                                                             // the path option without its value
      {"--s2p", folder.File("x.svg"), "--plot-file", folder.File("x.svg"), f},  // the picture
  };
  for (const std::vector<std::string>& arguments : cases) {
    SCOPED_TRACE(arguments[0] + " " + arguments[1]);
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.err.rfind("korvane: ", 0), 0u) << run.err;
    // Default names and the explicit paths used in the cases. All cases share one folder, so a
    // file left behind by one case also fails those after it.
    for (const char* name : {"f.spv", "f.gdv", "f.s2p", "f.csv", "x", "x.s2p", "x.csv", "x.svg", "s", "g.spv"}) {
      EXPECT_FALSE(Exists(folder.File(name))) << name;
    }
  }
}

TEST(TwoPortCommandLine, AFileThatCannotBeWrittenIsReportedWithExitStatusOne) {
  TemporaryFolder folder;
  const std::string f = Example(folder, "f.iv");
  const std::string unwritable = folder.File("missing/f.s2p");
  const ProcessResult run = RunKorvane(folder, {"--no-self-check", "--s2p", unwritable, "--csv", f});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "KORVANE: Cannot create the Touchstone file\n" + unwritable + "\n");
  for (const char* name : {"f.spv", "f.gdv", "f.csv"}) EXPECT_FALSE(ReadWholeFile(folder.File(name)).empty()) << name;

  // Every point below cutoff: no Touchstone file, a message, exit status 1.
  const std::string low = Example(folder, "low.iv", "formats/all_cutoff.iv");
  const ProcessResult cutOff = RunKorvane(folder, {"--touchstone", low});
  EXPECT_EQ(cutOff.status, 1);
  // The sweep below cutoff is warned of before the analysis; then the message.
  const std::string message =
      "KORVANE: No Touchstone file written: the fundamental mode is cut off at a port at every frequency point\n" +
      folder.File("low.s2p") + "\n";
  EXPECT_NE(cutOff.err.find("korvane: warning: " + low + ": line 18: "), std::string::npos) << cutOff.err;
  EXPECT_EQ(cutOff.err.substr(cutOff.err.size() - std::min(cutOff.err.size(), message.size())), message);
  EXPECT_FALSE(Exists(folder.File("low.s2p")));
}

TEST(TwoPortCommandLine, HelpNamesTheOptions) {
  TemporaryFolder folder;
  const ProcessResult help = RunKorvane(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  // Help is expected on standard output, with no input file given and exit status 0.
  for (const char* text : {"--touchstone", "--s2p", "--csv", "--csv-file", ".s2p"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
}

}  // namespace
