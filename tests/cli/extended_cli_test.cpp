// The extended analysis, its options and the convergence command, run on the built korvane.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

std::string Fixture(const TemporaryFolder& folder, const std::string& fixture, const std::string& name) {
  const std::string path = folder.File(name);
  WriteWholeFile(path, ReadWholeFile(testing_support::TestDataPath(fixture)));
  return path;
}

// Counts line breaks, so a last line without one is not counted.
int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The first count lines of text.
std::string Head(const std::string& text, int count) {
  // end is the position of the latest line break found, and the search resumes one past it except
  // on the first pass. For "a\nb\nc\n" and a count of 2 it goes 1, then 3, and the result is
  // "a\nb", without its closing break. A text with fewer breaks ends the loop at npos and comes
  // back whole.
  std::size_t end = 0;
  for (int i = 0; i < count && end != std::string::npos; ++i) end = text.find('\n', end + (i > 0 ? 1 : 0));
  return text.substr(0, end);
}

TEST(ExtendedCommandLine, ExtendedAnalysisWritesTheSameFormats) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  // The reference run names its outputs explicitly, so the runs below, which write f.spv and
  // f.gdv, cannot overwrite it.
  const ProcessResult plain =
      RunKorvane(folder, {input, "--spv", folder.File("plain.spv"), "--gdv", folder.File("plain.gdv")});
  ASSERT_EQ(plain.status, 0) << plain.err;
  // Once with the counts the extended analysis picks itself and once with counts given. Both
  // passes write the same f.spv and f.gdv, so each pass must compare them before the next one
  // starts.
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"--extended"}, {"--extended", "--counts", "20/60/10"}}) {
    std::vector<std::string> arguments = options;
    arguments.push_back(input);
    const ProcessResult run = RunKorvane(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string results = ReadWholeFile(folder.File("f.spv"));
    const std::string expected = ReadWholeFile(folder.File("plain.spv"));
    EXPECT_EQ(LineCount(results), LineCount(expected));
    // The header is the first five lines and must match to the byte. The data lines after it are
    // compared by their number alone, because their values may differ.
    EXPECT_EQ(Head(results, 5), Head(expected, 5));
    EXPECT_NE(results, expected);  // other counts, other arithmetic
    EXPECT_EQ(LineCount(ReadWholeFile(folder.File("f.gdv"))), LineCount(ReadWholeFile(folder.File("plain.gdv"))));
  }
}

// The self-check changes no results file on either path; the extended analysis's Touchstone file gains
// its one comment line.
TEST(ExtendedCommandLine, SelfCheckLeavesTheResultsFilesAsTheyAre) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  for (const bool extended : {false, true}) {
    std::map<bool, std::map<std::string, std::string>> files;  // by self-check, by extension
    for (const bool check : {false, true}) {
      // The input stays last because the optional switches are inserted at the front. With both in
      // force the command reads --no-self-check --extended --touchstone --csv and the input.
      std::vector<std::string> arguments = {"--touchstone", "--csv", input};
      if (extended) arguments.insert(arguments.begin(), "--extended");
      if (!check) arguments.insert(arguments.begin(), "--no-self-check");
      const ProcessResult run = RunKorvane(folder, arguments);
      ASSERT_EQ(run.status, 0) << run.err;
      for (const char* extension : {"spv", "gdv", "s2p", "csv"}) {
        // Read straight after the run: the next one writes to the same four names, so a later read
        // would compare a file with itself.
        files[check][extension] = ReadWholeFile(folder.File(std::string("f.") + extension));
      }
    }
    // The Touchstone file is left out here because the self-check may add a line to it on the
    // extended path; it is compared separately below.
    for (const char* extension : {"spv", "gdv", "csv"}) {
      EXPECT_EQ(files[true][extension], files[false][extension]) << extension << (extended ? " extended" : "");
    }
    const std::string& checked = files[true]["s2p"];
    // On the default path this position goes unused, as the two files must be equal as they stand.
    const std::size_t comment = checked.find("! Self-check: accuracy about ");
    if (!extended) {
      EXPECT_EQ(checked, files[false]["s2p"]);
      continue;
    }
    ASSERT_NE(comment, std::string::npos) << checked;
    // One past the line break that closes the comment. Cutting from comment up to end removes
    // exactly that line, and the rest must equal the file written without the self-check.
    const std::size_t end = checked.find('\n', comment) + 1;
    EXPECT_EQ(checked.substr(0, comment) + checked.substr(end), files[false]["s2p"]);
  }
}

TEST(ExtendedCommandLine, CountsAreAUsageErrorWithoutExtendedOrWhenMalformed) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  // message is a fragment that standard error must contain, not the whole text, so wording around
  // it can change without breaking a case.
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--counts", "100/330/32", input}, "korvane: --counts needs --extended"},
      {{"--extended", "--counts", "100/330", input}, "korvane: --counts: the counts '100/330' must be B/K/M"},
      {{"--extended", "--counts", "100/50/32", input}, "give 50 kernel elements (must be at least"},
      {{"converge", "--counts", "100/330/32", input}, "korvane: converge chooses its own counts"},
      {{"converge", "--tolerance-db", "-1", input}, "korvane: --tolerance-db"},
      {{"converge", "--corner-radius", "1", input}, "korvane: converge studies the sharp-corner structure"},
  };
  // The cases share one folder. Each is a usage error with status 2 that must be reported before
  // any results file is created, so an f.spv left by one case would also fail those after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ProcessResult run = RunKorvane(folder, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("f.spv")));
  }
}

TEST(ExtendedCommandLine, KernelCheckWarnsInTheDefaultPathAndRefusesInTheExtended) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/jog.iv", "jog.iv");
  // No counts are given here, so the run uses the 44 kernel elements that the warning below quotes
  // from the structure file.
  const ProcessResult warned = RunKorvane(folder, {input});
  EXPECT_EQ(warned.status, 0);  // a warning changes no exit status
  const std::string first = "korvane: warning: " + input +
                            ": line 6: 44 kernel elements are too few: discontinuity 0 (sections 0 and 1, 22.86 mm "
                            "and 22.86 mm wide) has an aperture of 12.86 mm, narrower than both guides, whose kernel "
                            "system is singular below 79 kernel elements; its results may be wrong by order one (use "
                            "at least 79, or the extended analysis)\n";
  // Comparing a prefix of the same length shows both texts on failure, and still works when
  // standard error is shorter than expected.
  EXPECT_EQ(warned.err.substr(0, first.size()), first);
  EXPECT_EQ(LineCount(warned.err), 3);  // and the self-check's note on the file's counts
  // Five header lines and three points: the warned run still writes its complete results.
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("jog.spv"))), 5 + 3);

  // Kept in memory as the older results that the refused run below must leave alone.
  const std::string older = ReadWholeFile(folder.File("jog.spv"));
  const ProcessResult refused = RunKorvane(folder, {"--extended", "--counts", "44/44/17", input});
  EXPECT_EQ(refused.status, 1);
  // rfind with position 0 matches at the start of the text alone, so nothing may be printed before
  // this message.
  EXPECT_EQ(refused.err.rfind("VELD Analysis: Too few kernel elements for the extended analysis:\ndiscontinuity 0", 0),
            0u)
      << refused.err;
  EXPECT_NE(refused.err.find("Use at least 79."), std::string::npos);
  EXPECT_TRUE(ReadWholeFile(folder.File("jog.spv")) == older);  // a refused run keeps the older results
  // With the older file gone, the same refused run has nothing to keep, which brings out the other
  // outcome: a results file of five header lines and no points.
  std::filesystem::remove(folder.File("jog.spv"));
  RunKorvane(folder, {"--extended", "--counts", "44/44/17", input});
  EXPECT_EQ(LineCount(ReadWholeFile(folder.File("jog.spv"))), 5);  // without one, the header alone

  // Without --counts the extended analysis chooses its own counts, and the same structure passes
  // silently. The refusal above therefore comes from the 44 elements given, not from the geometry.
  const ProcessResult extended = RunKorvane(folder, {"--extended", input});
  EXPECT_EQ(extended.status, 0) << extended.err;
  EXPECT_EQ(extended.err, "");
}

TEST(ExtendedCommandLine, ConvergeRecommendsCounts) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  const ProcessResult run = RunKorvane(folder, {"converge", input});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(input + ": convergence of the extended analysis, 5 points"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" basis    kernel modes   |S11| dB   |S21| dB   band dB  lower MHz  upper MHz"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\nRecommended: --extended --counts "), std::string::npos) << run.out;
  // The title and the column headings, six lines of table, and the recommendation.
  EXPECT_EQ(LineCount(run.out), 2 + 6 + 1);
  EXPECT_FALSE(std::filesystem::exists(folder.File("f.spv")));  // nothing written beside the input

  // An impossible tolerance: no step qualifies, exit 1 with the largest counts named.
  const ProcessResult strict = RunKorvane(folder, {"converge", "--tolerance-db", "1e-12", input});
  // Status 1, not the 2 of a usage error: the option is well formed, but the study finds no
  // answer. The explanation is part of the report on standard output.
  EXPECT_EQ(strict.status, 1);
  EXPECT_NE(strict.out.find("No step of the ladder stays within"), std::string::npos) << strict.out;

  const ProcessResult missing = RunKorvane(folder, {"converge", folder.File("missing.iv")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("VELD Analysis: Cannot open the structure file"), std::string::npos);
}

// The most threads the process had at once while it ran (sampled from /proc every millisecond; the
// workers of a parallel run live as long as the process, the threads of a sweep as long as the sweep).
int MostThreads(pid_t child) {
  int most = 0;
  for (;;) {
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended. That call
    // also reaps it, so the caller must not wait for it again, and its exit status is dropped
    // here. The pid must be a child of this process that has not been waited for, since this is
    // the loop's one way out.
    if (waitpid(child, &status, WNOHANG) == child) return most;
    // Threads can end while they are being listed. The error_code overloads turn a failed listing
    // into the end of the loop instead of an exception, and the sample counts what it saw.
    std::error_code error;
    int count = 0;
    for (std::filesystem::directory_iterator task("/proc/" + std::to_string(child) + "/task", error), end;
         !error && task != end; task.increment(error)) {
      // The task directory has one entry for each thread, the main thread included.
      ++count;
    }
    most = std::max(most, count);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(ExtendedCommandLine, ConvergeRunsOnTheWorkersItIsGivenAndOnTheCoresItMayUse) {
  cpu_set_t mask;
  ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  // The lowest core this process may use. Core 0 cannot be assumed, because the test itself may
  // run under a restricted mask, and pinning the child to a core outside it would fail.
  int firstCpu = 0;
  while (!CPU_ISSET(firstCpu, &mask)) ++firstCpu;
  TemporaryFolder folder;
  const std::string input = folder.File("f.iv");  // 201 points: long enough to be seen
  WriteWholeFile(input, ReadWholeFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv"));
  struct Case {
    std::vector<std::string> arguments;
    // The core the child is pinned to, or -1 to leave it on all those this process may use.
    int onlyCpu;
  };
  // -j 1 on every core; every core of a process that may run on one.
  for (const Case& c : {Case{{"converge", "-j", "1", input}, -1}, Case{{"converge", input}, firstCpu}}) {
    SCOPED_TRACE(c.onlyCpu);
    testing_support::ProcessLimits limits;
    limits.onlyCpu = c.onlyCpu;
    // StartProgram returns while the child is still running, which lets MostThreads sample it.
    const pid_t child = testing_support::StartProgram(KORVANE_CLI_PATH, c.arguments, folder, limits);
    // The main thread and one worker make 2. It is an upper bound because sampling can miss a
    // short-lived thread.
    EXPECT_LE(MostThreads(child), 2);  // one analysing
    // Read after MostThreads has returned, when the child has ended and its output is complete. As
    // the exit status is not available, the recommendation is the proof that the study ran to its
    // end.
    EXPECT_NE(ReadWholeFile(folder.File("stdout.txt")).find("\nRecommended: "), std::string::npos);
  }
}

TEST(ExtendedCommandLine, TouchstoneCountsLineRecordsTheExtendedAnalysis) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  struct Case {
    std::vector<std::string> options;
    const char* line;
  };
  // The first case shows the structure file's own counts, the second those the extended analysis
  // chooses, and the third the given B/K/M in that order: 20 basis functions, 40 kernel elements,
  // 10 modes. Each expected line ends in its line break, so nothing may follow the modes.
  const std::vector<Case> cases = {
      {{}, "! Counts: 8 basis functions, 80 kernel elements, 4 modes\n"},
      {{"--extended"},
       "! Counts: extended analysis, 100 basis functions, 228 kernel elements (per junction), 32 modes\n"},
      {{"--extended", "--counts", "20/40/10"},
       "! Counts: extended analysis, 20 basis functions, 40 kernel elements (per "
       "junction), 10 modes\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--touchstone", input});
    const ProcessResult run = RunKorvane(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string touchstone = ReadWholeFile(folder.File("f.s2p"));
    EXPECT_NE(touchstone.find(c.line), std::string::npos) << touchstone.substr(0, 600);
  }
}

// The tolerance command takes the two options with their meaning: its samples analysed by the
// extended analysis give other worst values than the default path's.
TEST(ExtendedCommandLine, ToleranceRunsTheExtendedAnalysis) {
  TemporaryFolder folder;
  // The seed and the number of samples are fixed, so the options appended below are all that
  // separates the two command lines and a different report can be put down to them.
  const std::vector<std::string> run = {"tolerance",     std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv",
                                        "--goals",       testing_support::TestDataPath("tolerance/point_goals.toml"),
                                        "--samples",     "4",
                                        "--seed",        "7",
                                        "--sigma-width", "0.02"};
  const ProcessResult plain = RunKorvane(folder, run);
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::vector<std::string> extended = run;
  extended.insert(extended.end(), {"--extended", "--counts", "24/20000/10"});
  const ProcessResult accurate = RunKorvane(folder, extended);
  ASSERT_EQ(accurate.status, 0) << accurate.err;
  EXPECT_NE(accurate.out.find("yield: "), std::string::npos);
  EXPECT_NE(accurate.out, plain.out);

  // The subcommand must refuse --counts on its own with the same status and message as the plain
  // command.
  std::vector<std::string> countsAlone = run;
  countsAlone.insert(countsAlone.end(), {"--counts", "24/20000/10"});
  const ProcessResult refused = RunKorvane(folder, countsAlone);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("korvane: --counts needs --extended"), std::string::npos) << refused.err;
}

TEST(ExtendedCommandLine, HelpNamesTheOptionsAndTheCommand) {
  TemporaryFolder folder;
  const ProcessResult help = RunKorvane(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  // Short fragments, so the help can be reworded as long as it still names these.
  for (const char* text : {"--extended", "--counts", "B/K/M", "korvane converge"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  const ProcessResult converge = RunKorvane(folder, {"converge", "--help"});
  EXPECT_EQ(converge.status, 0);
  for (const char* text : {"--tolerance-db", "--tolerance-mhz", "which counts should I use?"}) {
    EXPECT_NE(converge.out.find(text), std::string::npos) << text;
  }
}

}  // namespace

TEST(ExtendedCommandLine, CornerRadiusZeroKeepsTheSharpBytesAndAWindowTooNarrowIsNamed) {
  TemporaryFolder folder;
  const std::string input = Fixture(folder, "cli/small.iv", "f.iv");
  ASSERT_EQ(RunKorvane(folder, {input, "--spv", folder.File("plain.spv"), "--gdv", folder.File("plain.gdv")}).status, 0);
  const ProcessResult zero = RunKorvane(folder, {"--corner-radius", "0", input});
  ASSERT_EQ(zero.status, 0) << zero.err;
  // A radius of 0 must give the same bytes as no radius at all, in the results and in the group
  // delay, not merely close values.
  EXPECT_EQ(ReadWholeFile(folder.File("f.spv")), ReadWholeFile(folder.File("plain.spv")));
  EXPECT_EQ(ReadWholeFile(folder.File("f.gdv")), ReadWholeFile(folder.File("plain.gdv")));

  const std::string filter3 = folder.File("filter3.iv");
  WriteWholeFile(filter3, ReadWholeFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv"));
  // A radius of 5.5 mm means a cutter 11 mm across, wider than the 9.525 mm window. The option
  // itself is valid and fails on this structure, hence status 1, while --corner-steps without a
  // radius below is a usage error with status 2.
  const ProcessResult wide = RunKorvane(folder, {"--corner-radius", "5.5", filter3});
  EXPECT_EQ(wide.status, 1);
  EXPECT_NE(wide.err.find("Junction 2: its window (9.525 mm) is narrower than the cutter's diameter (11 mm)"),
            std::string::npos)
      << wide.err;
  const ProcessResult steps = RunKorvane(folder, {"--corner-steps", "4", input});
  EXPECT_EQ(steps.status, 2);
  EXPECT_NE(steps.err.find("korvane: --corner-steps needs --corner-radius"), std::string::npos) << steps.err;
}
