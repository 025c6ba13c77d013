// What the command line writes is whole or not at all, on the real binary: an output that is an input
// or another output under another spelling is a usage error naming both; a disk that fills (a
// file-size limit, SIGXFSZ left at its default action) or a read-only older file leaves the older
// file byte for byte; two runs at once leave one whole file; a report that cannot be written to
// standard output is an error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::Fixture;
using testing_support::InFolder;
using testing_support::MakeFixture;
using testing_support::ProcessLimits;
using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;

// This one holds the text of the example, which the tests write into their folder as f.iv. The
// three constants below hold paths that are handed to the program as they are, so those inputs
// stay outside the temporary folder.
const std::string kExample = ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv");
const std::string kDetuned = TestDataPath("optimize/filter3_detuned.iv");
const std::string kOptimizeGoals = TestDataPath("optimize/filter3_goals.toml");
const std::string kToleranceGoals = TestDataPath("tolerance/point_goals.toml");

// Reads f.iv from the test's folder, so the test has to create it first. The fixed seed makes the
// 20 samples the same in every run.
std::vector<std::string> Tolerance(const std::string& table) {
  return {"tolerance", "@f.iv", "--goals", kToleranceGoals, "--samples", "20", "--seed", "1", "--sigma-width", "0.02",
          "--table", table};
}

// Works on the detuned filter of the test data and not on f.iv; only the output goes to the test's
// folder.
std::vector<std::string> Optimize(const std::string& output) {
  return {"optimize", kDetuned, "--goals", kOptimizeGoals, "-o", output};
}

std::vector<std::string> Design(const std::string& output) {
  return {"design", "--guide", "WR-90", "--order", "2", "--passband", "9.9:10.1", "--return-loss", "20",
          "--iris-thickness", "2", "-o", output};
}

// The entries of the folder (links not followed), the captured standard streams left out.
std::vector<std::string> EntriesOf(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // The two capture files appear only once the program has run. Counting them would make the
    // listing after a run differ from the one before it.
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  }
  // A directory iterator gives no fixed order, and the listings are compared element by element.
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the arguments ("@NAME" the path of NAME in folder) as RunProgram runs them.
ProcessResult RunIn(const TemporaryFolder& folder, const std::vector<std::string>& arguments,
                    const ProcessLimits& limits = {}) {
  std::vector<std::string> resolved;
  for (const std::string& argument : arguments) resolved.push_back(InFolder(folder, argument));
  return testing_support::RunProgram(KORVANE_CLI_PATH, resolved, folder, limits);
}

// Each case sets up its files, records names and contents, runs the program and expects status 2,
// the message with both spellings as the user gave them, and a folder exactly as it was.
TEST(OutputIdentity, TheSameFileUnderAnotherSpellingIsAUsageErrorNamingBothAndWritesNothing) {
  struct Case {
    const char* name;
    std::vector<Fixture> files;  // f.iv, the example, is always there
    std::vector<std::string> arguments;
    std::string says;
  };
  // A fixture whose content starts with a marker becomes a directory, a symbolic link or a hard
  // link instead of a text file. The order counts: a hard link needs its target made before it.
  // Where no --spv or --gdv is given, the clash is with the default names f.spv and f.gdv beside
  // the input. In the linked-folder case "here" points to the folder itself, so here/f.spv and
  // f.spv are one file even though neither exists yet.
  const std::vector<Case> cases = {
      {"results and group delay, ./", {}, {"--spv", "@r.spv", "--gdv", "@./r.spv", "@f.iv"},
       "the results file @r.spv and the group-delay file @./r.spv are the same file"},
      {"Touchstone over the results, ./", {}, {"--spv", "@r.spv", "--s2p", "@./r.spv", "@f.iv"},
       "the output file @./r.spv would overwrite the results file @r.spv"},
      {"table over older results, ./", {{"f.spv", "older results\n"}}, {"--csv-file", "@./f.spv", "@f.iv"},
       "the output file @./f.spv would overwrite the results file @f.spv"},
      {"table over the group delay, sub/..", {{"sub", "<directory>"}}, {"--csv-file", "@sub/../f.gdv", "@f.iv"},
       "the output file @sub/../f.gdv would overwrite the group-delay file @f.gdv"},
      {"table over the Touchstone file, ./", {}, {"--s2p", "@a.s2p", "--csv-file", "@./a.s2p", "@f.iv"},
       "two outputs would write the same file @a.s2p and @./a.s2p"},
      {"a link to the results file", {{"f.spv", "older results\n"}, {"l.s2p", "<link>f.spv"}},
       {"--s2p", "@l.s2p", "@f.iv"}, "the output file @l.s2p would overwrite the results file @f.spv"},
      {"through a linked folder", {{"here", "<link>."}}, {"--gdv", "@here/f.spv", "@f.iv"},
       "the results file @f.spv and the group-delay file @here/f.spv are the same file"},
      {"a hard link to the results file", {{"f.spv", "older results\n"}, {"h.gdv", "<hardlink>f.spv"}},
       {"--gdv", "@h.gdv", "@f.iv"}, "the results file @f.spv and the group-delay file @h.gdv are the same file"},
      {"a hard link to the structure file", {{"g.iv", "<hardlink>f.iv"}}, {"--spv", "@g.iv", "@f.iv"},
       "the output file @g.iv would overwrite the structure file @f.iv"},
      {"a picture linked to the results file", {{"f.spv", "older results\n"}, {"p.svg", "<link>f.spv"}},
       {"--plot-file", "@p.svg", "@f.iv"}, "the picture @p.svg would overwrite an input or another output: @f.spv"},
      {"a tolerance table over the structure file", {}, Tolerance("@./f.iv"),
       "would overwrite an input file: @f.iv"},
      {"a dangling link as table", {{"f.csv", "<link>f.spv"}}, {"--csv", "@f.iv"},
       "the output file '@f.csv' is a symbolic link to nothing"},
      {"a dangling link as Touchstone file", {{"x.s2p", "<link>nowhere"}}, {"--s2p", "@x.s2p", "@f.iv"},
       "the output file '@x.s2p' is a symbolic link to nothing"},
      {"a dangling link as tolerance table", {{"t.csv", "<link>nowhere"}}, Tolerance("@t.csv"),
       "@t.csv is a symbolic link to nothing"},
      {"a dangling link as optimised structure", {{"o.iv", "<link>nowhere"}}, Optimize("@o.iv"),
       "@o.iv is a symbolic link to nothing"},
      {"a dangling link as designed structure", {{"d.iv", "<link>nowhere"}}, Design("@d.iv"),
       "@d.iv is a symbolic link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, as the fixtures reuse names such as f.spv.
    TemporaryFolder folder;
    MakeFixture(folder, {"f.iv", kExample});
    for (const Fixture& fixture : c.files) MakeFixture(folder, fixture);
    const std::vector<std::string> before = EntriesOf(folder);
    std::map<std::string, std::string> contents;
    for (const std::string& name : before) {
      // The test follows links: a link to f.spv is read through to its text, while folders and
      // dangling links are left out because there is nothing to read.
      if (std::filesystem::is_regular_file(folder.File(name))) contents[name] = ReadWholeFile(folder.File(name));
    }

    const ProcessResult run = RunIn(folder, c.arguments);
    EXPECT_EQ(run.status, 2) << run.err;
    // The expected text goes through InFolder as the arguments did, so "@r.spv" and "@./r.spv"
    // stand for the same full paths in both and keep their different spellings.
    EXPECT_NE(run.err.find(InFolder(folder, c.says)), std::string::npos) << run.err;
    // Comparing the names also catches a file created at the far end of a dangling link, such as
    // "nowhere", and any temporary left behind.
    EXPECT_EQ(EntriesOf(folder), before) << "a usage error writes nothing";
    for (const auto& [name, content] : contents) EXPECT_TRUE(ReadWholeFile(folder.File(name)) == content) << name;
  }
}

// These failures come from the outputs and not from the command line, so they end with status 1.
// Every older file listed must still hold its old text, and no temporary may remain.
TEST(ReplacedOutputs, AFullDiskOrAReadOnlyOlderFileKeepsTheOlderFilesByteForByte) {
  struct Case {
    const char* name;
    std::vector<std::string> older;  // files there before the run, each holding "older NAME\n"
    std::vector<std::string> arguments;
    long long sizeLimit;   // largest file the run may write; -1: none
    std::string readOnly;  // the older file made read-only; empty: none
    std::string says;
  };
  // The limit holds for each file the run writes, so it must be small enough to stop the output
  // named in the message while any output written before it still fits. The older list names just
  // the files that must survive. The results and group-delay files stand or fall together: with
  // only f.gdv read-only, f.spv must keep its old text too. "File too large" is the system's text
  // for a write beyond the limit.
  const std::vector<Case> cases = {
      {"a full disk at the results file", {"f.spv", "f.gdv"}, {"@f.iv"}, 4000, "",
       "Error writing the results file\n@f.spv"},
      {"a full disk at the Touchstone file", {"f.s2p"}, {"--touchstone", "@f.iv"}, 30000, "",
       "Error writing the Touchstone file\n@f.s2p"},
      {"a full disk at the table", {"f.csv"}, {"--csv", "@f.iv"}, 30000, "", "Error writing the table file\n@f.csv"},
      {"a full disk at the picture", {"f.svg"}, {"--plot", "@f.iv"}, 30000, "", "Error writing the plot file\n@f.svg"},
      {"a full disk at the tolerance table", {"t.csv"}, Tolerance("@t.csv"), 300, "", "cannot write the table @t.csv"},
      {"a full disk at the optimised structure", {"o.iv"}, Optimize("@o.iv"), 500, "",
       "cannot write the structure file @o.iv"},
      {"a full disk at the designed structure", {"d.iv"}, Design("@d.iv"), 500, "", "cannot write @d.iv: File too large"},
      {"a read-only results file", {"f.spv", "f.gdv"}, {"@f.iv"}, -1, "f.spv",
       "Cannot replace the read-only results file\n@f.spv"},
      {"a read-only group-delay file", {"f.spv", "f.gdv"}, {"@f.iv"}, -1, "f.gdv",
       "Cannot replace the read-only group delay file\n@f.gdv"},
      {"a read-only Touchstone file", {"f.s2p"}, {"--touchstone", "@f.iv"}, -1, "f.s2p",
       "Cannot replace the read-only Touchstone file\n@f.s2p"},
      {"a read-only picture", {"f.svg"}, {"--plot", "@f.iv"}, -1, "f.svg",
       "Cannot replace the read-only plot file\n@f.svg"},
      {"a read-only tolerance table", {"t.csv"}, Tolerance("@t.csv"), -1, "t.csv",
       "cannot replace the read-only table @t.csv"},
      {"a read-only optimised structure", {"o.iv"}, Optimize("@o.iv"), -1, "o.iv",
       "cannot replace the read-only structure file @o.iv"},
      {"a read-only designed structure", {"d.iv"}, Design("@d.iv"), -1, "d.iv", "cannot write @d.iv: the file is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    MakeFixture(folder, {"f.iv", kExample});
    for (const std::string& name : c.older) MakeFixture(folder, {name, "older " + name + "\n"});
    // Renaming a new file over an old one needs write permission on the folder, not on the old
    // file. Mode 0444 alone would not prevent that, so the refusal has to come from the program.
    if (!c.readOnly.empty()) {
      ASSERT_EQ(chmod(folder.File(c.readOnly).c_str(), 0444), 0);
    }
    // With SIGXFSZ at its default action, a write past the limit would kill the process before it
    // could report anything, and the status and message expected below would never appear.
    ProcessLimits limits;
    limits.fileSizeBytes = c.sizeLimit;
    limits.sizeSignalIgnored = false;  // as `ulimit -f` leaves it: the program must ignore it itself

    const ProcessResult run = RunIn(folder, c.arguments, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(InFolder(folder, c.says)), std::string::npos) << run.err;
    for (const std::string& name : c.older) {
      EXPECT_EQ(ReadWholeFile(folder.File(name)), "older " + name + "\n") << name;
    }
    // Temporaries are recognised by a leading dot. Other new names are allowed here, since an
    // output that was completed before the failure may stay.
    for (const std::string& name : EntriesOf(folder)) EXPECT_NE(name.front(), '.') << "a temporary was left: " << name;
  }
}

TEST(ReplacedOutputs, TwoRunsWritingOneResultsFileAtOnceLeaveOneWholeFile) {
  // An ascending and a descending sweep of 3001 points into the same pair, three times over.
  TemporaryFolder folder;
  // Replaces the first match in a copy of the text. If the pattern is missing, the failure is
  // recorded and the text comes back unchanged, because replace at npos would throw.
  const auto edited = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  };
  const std::string up = edited(kExample, "intervals\n200\n", "intervals\n3000\n");
  // Built from the ascending text, so both sweeps have 3000 intervals and differ only in their
  // direction.
  const std::string down = edited(up, "Start frequency (GHz)\n9.0\nStop frequency (GHz)\n11.0\n",
                                  "Start frequency (GHz)\n11.0\nStop frequency (GHz)\n9.0\n");
  MakeFixture(folder, {"up.iv", up});
  MakeFixture(folder, {"down.iv", down});
  // Both runs name the same pair of outputs here; only the input file is added to each.
  const std::vector<std::string> more = {"--quiet", "--spv", folder.File("r.spv"), "--gdv", folder.File("r.gdv")};
  // Each alone, for the bytes of its whole pair.
  std::map<std::string, std::pair<std::string, std::string>> whole;
  for (const std::string name : {"up.iv", "down.iv"}) {
    std::vector<std::string> arguments = more;
    arguments.push_back(folder.File(name));
    ASSERT_EQ(testing_support::RunProgram(KORVANE_CLI_PATH, arguments, folder).status, 0);
    // Read at once, because the next run writes over the same pair.
    whole[name] = {ReadWholeFile(folder.File("r.spv")), ReadWholeFile(folder.File("r.gdv"))};
  }
  // If both sweeps gave the same bytes, a mixture of the two could not be told from a whole file.
  ASSERT_NE(whole["up.iv"].first, whole["down.iv"].first);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::vector<pid_t> children;
    for (const std::string name : {"up.iv", "down.iv"}) {
      std::vector<std::string> arguments = more;
      arguments.push_back(folder.File(name));
      // Starts the process without waiting for it, so that the second run begins while the first
      // may still be at work.
      children.push_back(testing_support::StartProgram(KORVANE_CLI_PATH, arguments, folder));
    }
    for (const pid_t child : children) {
      int status = 0;
      // Both processes must have ended before the files are read, and before the folder is removed
      // at the end of the test.
      ASSERT_EQ(waitpid(child, &status, 0), child);
      // The exit code has meaning only after a normal exit, so WIFEXITED is tested first; a
      // process ended by a signal fails here.
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string spv = ReadWholeFile(folder.File("r.spv"));
    const std::string gdv = ReadWholeFile(folder.File("r.gdv"));
    // Which run finishes last is open, so either content will do. The two files are judged
    // separately: the results of one sweep beside the group delay of the other are accepted.
    EXPECT_TRUE(spv == whole["up.iv"].first || spv == whole["down.iv"].first) << "a mixed results file";
    EXPECT_TRUE(gdv == whole["up.iv"].second || gdv == whole["down.iv"].second) << "a mixed group-delay file";
  }
}

TEST(CheckedStandardOutput, AReportThatCannotBeWrittenInFullIsAnError) {
  // The file outputs still go to the ordinary folder, so standard output is the one place where
  // writing fails. Only check, converge and tolerance read f.iv, but it is made for every command.
  const std::vector<std::vector<std::string>> commands = {
      {"check", "@f.iv"},
      {"converge", "@f.iv"},
      Tolerance("@t.csv"),
      Optimize("@o.iv"),
      Design("@d.iv"),
      {"--version"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    TemporaryFolder folder;
    MakeFixture(folder, {"f.iv", kExample});
    ProcessLimits limits;
    // On Linux /dev/full can be opened like any file, but each write to it fails as if the disk
    // were full. With buffered output that error may first show when the buffer is flushed, so a
    // program that ignores the final flush would end with status 0.
    limits.standardOutput = "/dev/full";
    const ProcessResult run = RunIn(folder, command, limits);
    EXPECT_EQ(run.status, 1) << run.err;
    // The text is matched up to the colon; the reason that follows comes after it and is left
    // open.
    EXPECT_NE(run.err.find("korvane: error writing standard output: "), std::string::npos) << run.err;
  }
}

}  // namespace
