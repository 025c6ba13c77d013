// `korvane optimize` as a process: goals-file errors, usage errors, and the detuned three-cavity
// example brought back to its own goals (those of examples/filter3_goals.toml).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/structure.h"
#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

const char* kGoal =
    "[[goal]]\n"
    "quantity = \"s11_db\"\n"
    "from_ghz = 9.8\n"
    "to_ghz = 10.2\n"
    "at_most = -25.0\n";

// A fault in the content of the goals file ends with status 1, unlike the usage errors of the next
// test, which end with 2. Each case must also leave standard output empty and no output file
// behind.
TEST(OptimizeCommand, BadGoalFilesNameTheKeyAndTheLineAndWriteNothing) {
  struct Case {
    std::string goals;
    std::string message;
  };
  const std::vector<Case> cases = {
      {std::string(kGoal) + "[vary]\nwidths = [3, 5]\ncolour = \"red\"\n", "line 8: unknown key 'colour' in [vary]"},
      {std::string(kGoal) + "[vary]\nwidths = [3, 9]\n", "line 7: section 9 in 'widths' of [vary] does not exist"},
      {"[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 8.5\nto_ghz = 10.2\nat_most = -25.0\n[vary]\nwidths = [3]\n",
       "line 3: from_ghz = 8.5 of goal 1 lies outside the structure's sweep"},
      {std::string(kGoal) + "[vary]\nwidths = []\n", "line 6: [vary] lists no section"},
      {std::string(kGoal), "the goals give no [vary] table"},
      {std::string(kGoal) + "[vary]\nwidths = [0, 8]\n", "line 6: [vary] lists none of sections 1 to N-1"},
      {std::string(kGoal) + "[vary\n", "line 6: not valid TOML"},
      {std::string(kGoal) + "[vary]\nrange_mm = -1\nwidths = [3]\n", "line 7: range_mm = -1 of [vary]"},
      {"[[goal]]\nquantity = \"s12_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -25.0\n[vary]\nwidths = [3]\n",
       "line 2"},
  };
  // One folder serves all the cases. The goals file is rewritten each time, and since no case may
  // create the output, the check for its absence needs no clean-up in between.
  TemporaryFolder folder;
  const std::string structure = folder.File("f.iv"), goals = folder.File("goals.toml"), output = folder.File("out.iv");
  WriteWholeFile(structure, ReadWholeFile(TestDataPath("optimize/filter3_detuned.iv")));
  for (const Case& c : cases) {
    WriteWholeFile(goals, c.goals);
    const ProcessResult run = RunKorvane(folder, {"optimize", structure, "--goals", goals, "-o", output});
    EXPECT_EQ(run.status, 1) << c.goals << run.err;
    // The path of the goals file must follow "error: " directly, so the message tells which of the
    // two input files is at fault.
    EXPECT_NE(run.err.find("korvane optimize: error: " + goals), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(output)) << c.goals;
  }
}

TEST(OptimizeCommand, UsageErrorsWriteNothing) {
  TemporaryFolder folder;
  const std::string structure = folder.File("f.iv"), goals = folder.File("goals.toml"), output = folder.File("out.iv");
  WriteWholeFile(structure, ReadWholeFile(TestDataPath("optimize/filter3_detuned.iv")));
  WriteWholeFile(goals, ReadWholeFile(TestDataPath("optimize/filter3_goals.toml")));
  // Each entry pairs the arguments with a fragment expected on standard error. The two --counts
  // cases fail for different reasons: 16/200/8 is well ordered (200 is at least 16 and 8) but
  // comes without --extended, while 16/8/8 has --extended and a middle count of 8 below the 16
  // before it.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"optimize", structure, "-o", output}, "--goals"},
      {{"optimize", structure, "--goals", goals}, "--output"},
      {{"optimize", folder.File("missing.iv"), "--goals", goals, "-o", output}, "does not exist"},
      {{"optimize", structure, "--goals", folder.path().string(), "-o", output}, "is not a regular file"},
      {{"optimize", structure, "--goals", goals, "-o", structure}, "would overwrite an input file"},
      {{"optimize", structure, "--goals", goals, "-o", folder.path().string()}, "is not a regular file"},
      {{"optimize", structure, "--goals", goals, "-o", output, "--counts", "16/200/8"}, "--counts needs --extended"},
      {{"optimize", structure, "--goals", goals, "-o", output, "--extended", "--counts", "16/8/8"},
       "must be at least the basis functions and the modes"},
  };
  for (const auto& [arguments, message] : cases) {
    const ProcessResult run = RunKorvane(folder, arguments);
    EXPECT_EQ(run.status, 2) << message;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(output)) << message;
  }
  // Help that was asked for is a success: status 0, with the text on standard output rather than
  // standard error.
  const ProcessResult help = RunKorvane(folder, {"optimize", "--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--goals", "--output", "--max-evaluations", "--extended", "--counts", "--jobs", "--quiet", "Exit status"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

// The largest |S11| and |S21| (dB) of a results file over from .. to (GHz).
void WorstOf(const std::string& results, double from, double to, double& s11, double& s21) {
  std::istringstream in(results);
  std::string line;
  // Skips the five heading lines, so that the extraction below starts at the first row of numbers.
  for (int i = 0; i < 5; ++i) std::getline(in, line);
  // Starts far below any level in dB, so the first row inside the band replaces both. A band that
  // holds no row leaves both at -1e300.
  s11 = s21 = -1e300;
  double f, r, t, phase;
  // All four columns are read, although the phase is not used, to keep the stream in step with the
  // rows. The loop ends at the end of the file or at the first row that is not four numbers.
  while (in >> f >> r >> t >> phase) {
    // The margin of 1e-9 GHz keeps a row at the very edge of the band, such as 9.8 or 10.2, when
    // its value differs from the bound by rounding.
    if (f < from - 1e-9 || f > to + 1e-9) continue;
    s11 = std::max(s11, r);
    s21 = std::max(s21, t);
  }
}

TEST(OptimizeCommand, DetunedThreeCavityExampleReachesItsOwnGoalsOnEitherPath) {
  struct Case {
    std::vector<std::string> options;  // of the optimisation and of the analyses before and after
    std::string analysed;              // what the report says of the analysis
    std::vector<std::string> optimiseOnly = {};  // of the optimisation alone (the analyses stay exact)
  };
  // The extended cases match the report only up to the first count ("at 100/", "at 40/"), which
  // leaves the other counts open. The last case gives --fast-sweep to the optimisation but not to
  // the analyses, so its result is judged by an analysis without that option.
  const std::vector<Case> cases = {
      {{}, "analysed on the default path at the file's counts 16/200/8"},
      {{"--extended", "--jobs", "2"}, "analysed on the extended path at 100/"},
      {{"--extended", "--counts", "40/160/16"}, "analysed on the extended path at 40/"},
      {{}, "analysed on the default path at the file's counts 16/200/8", {"--fast-sweep"}},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    const std::string structure = folder.File("detuned.iv"), goals = folder.File("goals.toml");
    const std::string output = folder.File("tuned.iv");
    WriteWholeFile(structure, ReadWholeFile(TestDataPath("optimize/filter3_detuned.iv")));
    WriteWholeFile(goals, ReadWholeFile(TestDataPath("optimize/filter3_goals.toml")));
    // Runs the plain analysis with the case's options and returns its exit status. No output is
    // named, so the results land beside the input under its stem: detuned.iv gives detuned.spv and
    // tuned.iv gives tuned.spv, which are read back below.
    auto analyse = [&](const std::string& path) {
      std::vector<std::string> arguments = c.options;
      arguments.push_back(path);
      return RunKorvane(folder, arguments).status;
    };

    // Before: the detuned filter misses the pass-band goal.
    ASSERT_EQ(analyse(structure), 0);
    double s11, s21;
    WorstOf(ReadWholeFile(folder.File("detuned.spv")), 9.8, 10.2, s11, s21);
    // The goal asks for at most -23 dB. Were the starting filter already there, meeting the goal
    // afterwards would prove nothing about the optimiser.
    EXPECT_GT(s11, -23.0);

    std::vector<std::string> arguments = {"optimize", structure, "--goals", goals, "-o", output};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.insert(arguments.end(), c.optimiseOnly.begin(), c.optimiseOnly.end());
    const ProcessResult run = RunKorvane(folder, arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("goal 1: s11_db at_most -23.00 dB over 9.8000 - 10.2000 GHz: worst"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("every goal met"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("4 variables"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.analysed), std::string::npos) << run.out;

    // After: the file written keeps the titles, and its own analysis with the same options meets the goals.
    const std::string tuned = ReadWholeFile(output);
    // Position 0, not merely found: the title has to be the very first text of the file.
    EXPECT_EQ(tuned.find("KORVANE test: the three-cavity example detuned"), 0u);
    // Every number written lies on the default machining grid of 0.001 mm: no more than 3 decimals.
    EXPECT_FALSE(std::regex_search(tuned, std::regex(R"(\.[0-9]{4,})"))) << tuned;
    ASSERT_EQ(analyse(output), 0);
    const std::string results = ReadWholeFile(folder.File("tuned.spv"));
    // WorstOf overwrites both s11 and s21, so each expectation must stand right after the call for
    // its own band. Reflection is judged in the pass band, transmission in the two bands on either
    // side.
    WorstOf(results, 9.8, 10.2, s11, s21);
    EXPECT_LE(s11, -23.0) << c.analysed;
    WorstOf(results, 9.0, 9.15, s11, s21);
    EXPECT_LE(s21, -20.0) << c.analysed;
    WorstOf(results, 10.85, 11.0, s11, s21);
    EXPECT_LE(s21, -10.0) << c.analysed;
  }
}

}  // namespace

namespace {

// Reads through the library's own reader, so the test compares dimensions and not text. A failed
// read is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value;
// the caller's check of the discontinuity count then stops the test.
korvane::StructureDescription ReadStructure(const std::string& path) {
  korvane::StructureDescription structure;
  korvane::CollectingMessageSink sink;
  EXPECT_TRUE(korvane::ReadStructureFile(path, structure, sink)) << path;
  return structure;
}

// A description's named parameters are the variables: the mirrored filter, detuned, stays the mirror
// image of itself; the same [vary] on a structure file is refused.
TEST(OptimizeCommand, NamedParametersOfAMirroredDescriptionKeepItSymmetric) {
  TemporaryFolder folder;
  std::string text = ReadWholeFile(TestDataPath("named/filter3_mirrored.kvs.toml"));
  // Detunes two dimensions in the text itself; w1 becomes 13.0 mm. The quotes belong to the
  // pattern, so only a complete value matches. The presence check comes first because replace at
  // npos would throw.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"13.335 mm\"", "\"13.0 mm\""},
                                 std::pair<std::string, std::string>{"\"14.57325 mm\"", "\"14.8 mm\""}}) {
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), to);
  }
  const std::string structure = folder.File("detuned.kvs.toml"), goals = folder.File("goals.toml");
  const std::string output = folder.File("tuned.iv");
  WriteWholeFile(structure, text);
  WriteWholeFile(goals, std::string(kGoal) + "[vary]\nw1 = { range = \"0.5 mm\" }\nw2 = { range = \"0.3 mm\" }\n"
                                             "l1 = { range = \"0.5 mm\" }\nl2 = { range = \"0.5 mm\" }\n");
  const ProcessResult run = RunKorvane(folder, {"optimize", structure, "--goals", goals, "-o", output});
  ASSERT_EQ(run.status, 0) << run.err;
  // The report lists the parameters by name, l1 before w1, and not in the order of the goals file.
  EXPECT_NE(run.out.find("4 variables within l1 +-0.500 mm, l2 +-0.500 mm, w1 +-0.500 mm, w2 +-0.300 mm"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("every goal met"), std::string::npos) << run.out;
  const korvane::StructureDescription tuned = ReadStructure(output);
  // Eight discontinuities mean nine sections, 0 to 8. This must hold before the loop below indexes
  // that far and pairs section i with section 8 - i, for example 1 with 7; section 4 is its own
  // mirror.
  ASSERT_EQ(tuned.discontinuityCount, 8);
  EXPECT_EQ(tuned.titleLines[0], "three-cavity filter, mirrored, named dimensions");
  for (int i = 0; i <= 8; ++i) {
    // Compared exactly, without tolerance: both halves come from one parameter, so any difference
    // at all means that they were set apart.
    EXPECT_EQ(tuned.sectionWidth[i], tuned.sectionWidth[8 - i]) << i;
    EXPECT_EQ(tuned.sectionLength[i], tuned.sectionLength[8 - i]) << i;
  }
  EXPECT_NE(tuned.sectionWidth[1], 13.0e-3);  // moved, with its mirror
  EXPECT_EQ(tuned.sectionLength[1], tuned.sectionLength[3]);  // t is shared and not varied

  // Written as a description: the same text with the new values of the parameters, which compiles to
  // the structure file's bytes.
  const std::string described = folder.File("tuned.kvs.toml"), back = folder.File("back.iv");
  // The same optimisation again, with only the output name changed. The byte comparison below
  // therefore also needs both runs to arrive at the same values.
  ASSERT_EQ(RunKorvane(folder, {"optimize", structure, "--goals", goals, "-o", described}).status, 0);
  const std::string tunedText = ReadWholeFile(described);
  // The leading newline ties each search to the start of a line, so a longer key that ends in the
  // same letters cannot match.
  EXPECT_NE(tunedText.find("\nmirror = true\n"), std::string::npos) << tunedText;
  EXPECT_EQ(tunedText.find("\nw1 = \"13.0 mm\""), std::string::npos) << tunedText;
  EXPECT_NE(tunedText.find("\nt = \"2 mm\"\n"), std::string::npos) << tunedText;  // not varied: as written
  ASSERT_EQ(RunKorvane(folder, {"convert", described, "-o", back}).status, 0);
  // Compared inside EXPECT_TRUE so that a failure prints the short message instead of both files.
  EXPECT_TRUE(ReadWholeFile(back) == ReadWholeFile(output)) << "the description is not the structure file written";

  // The detuned description turned into a structure file: the same geometry, but without parameter
  // names. Both refusals below rest on that loss.
  const std::string file = folder.File("detuned.iv");
  ASSERT_EQ(RunKorvane(folder, {"convert", structure, "-o", file}).status, 0);
  // Asking for a description when the input is a structure file is wrong use of the command line,
  // status 2. With a structure file as output, the next run gets as far as the goals file and
  // fails on its content, status 1.
  const ProcessResult toDescription =
      RunKorvane(folder, {"optimize", file, "--goals", goals, "-o", folder.File("other.kvs.toml")});
  EXPECT_EQ(toDescription.status, 2);
  EXPECT_NE(toDescription.err.find("optimize writes one from a description only"), std::string::npos)
      << toDescription.err;
  const ProcessResult refused = RunKorvane(folder, {"optimize", file, "--goals", goals, "-o", output});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("line 7: 'w1' of [vary] names a parameter, but " + file + " names none"),
            std::string::npos)
      << refused.err;
}

}  // namespace
