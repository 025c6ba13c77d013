// The command line a user can trust, case by case on the real binary: plausibility warnings, the
// notes after message boxes, paths that are refused, usage errors and the check command. Each case
// gives its input files, its arguments, the exit status, a part of what it prints and which files
// exist afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace {

using testing_support::Fixture;
using testing_support::MakeFixture;
using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

// The bundled three-cavity example: counts on lines 4 .. 14, height 16, sections on lines 18 .. 26,
// the offset line 28, start 30, stop 32, M 34, conductivity 38, temperature 40, pressure 44.
std::string Example() { return ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv"); }

// The example with some of its lines (1-based) replaced.
std::string Edited(const std::vector<std::pair<int, std::string>>& replacements) {
  // Each call starts from a fresh copy of the example, so no case sees the edits of another.
  std::string text = Example();
  // The lines are counted again for every replacement, in the text as changed so far. The numbers
  // stay those of the example as long as each replacement is a single line.
  for (const auto& [line, replacement] : replacements) {
    std::size_t begin = 0;
    for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
    // The old line's own line end is kept, because the tail starts with it, so a replacement is
    // given without one.
    text = text.substr(0, begin) + replacement + text.substr(text.find('\n', begin));
  }
  return text;
}

// The example's sections in another unit: every width and length divided by divisor.
std::string SectionsIn(double divisor, const std::string& height) {
  // Width and length of sections 0 to 8 in millimetres, repeated from the example. If the example
  // changes, these have to follow.
  const char* lines[] = {"22.86 10", "13.335 2",       "22.86 14.57325", "9.525 2", "22.86 16.47825",
                         "9.525 2",  "22.86 14.57325", "13.335 2",       "22.86 10"};
  // The height is not divided like the rest: the caller passes it already converted, as text. For
  // inches that is 10.16 / 25.4 = 0.4.
  std::vector<std::pair<int, std::string>> replacements = {{16, height}};
  for (int i = 0; i < 9; ++i) {
    double width = 0.0, length = 0.0;
    std::sscanf(lines[i], "%lf %lf", &width, &length);
    char line[96];
    // For section 0 in inches this gives "0 0.9 0.393700787": 22.86 / 25.4 and 10 / 25.4 with nine
    // significant digits. With the widest section at 0.9, all widths are below 1, which is what
    // the warning about inches needs.
    std::snprintf(line, sizeof line, "%d %.9g %.9g", i, width / divisor, length / divisor);
    replacements.push_back({18 + i, line});
  }
  return Edited(replacements);
}

struct Case {
  // Free text, since it is only shown when a check fails; it is not the name of a GoogleTest test.
  const char* name;
  // Files to create before the run, as a name and its content. Contents such as "<directory>",
  // "<fifo>" and "<link>TARGET" ask for something other than a regular file, for the cases about
  // paths.
  std::vector<Fixture> files;
  std::vector<std::string> arguments;  // "@NAME" is the path of NAME in the case's folder
  // In this table 0 also covers warnings during an ordinary analysis, 1 means that an analysis was
  // stopped or that --strict or check found something, and 2 that the command line or a path was
  // refused.
  int status;
  bool onStandardOutput;  // where `says` is looked for (else standard error)
  std::string says;       // a part of what is printed there; empty: nothing is printed there
  // Stated apart from the status, because one does not follow from the other: an analysis stopped
  // by a message exits with 1 and still leaves both outputs.
  std::vector<std::string> exist;
  // Names that must not be there, not even as a symbolic link to nothing.
  std::vector<std::string> absent;
};

TEST(TrustCases, WarningsNotesPathsAndUsageOnTheRealBinary) {
  const std::string example = Example();
  // A structure with two neighbouring sections that do not overlap, used by the analysis and by
  // the check command, which must both explain the message in a note.
  const std::string geometry = ReadWholeFile(testing_support::TestDataPath("cli/geometry_error.iv"));
  // Counts only the extended analysis takes (as a designed file has them), and goals for it.
  const std::string overLimits = Edited({{4, "45"}, {8, "18"}});
  // One goals file serves both the tolerance and the optimize cases. It has to be valid, so that
  // the counts of the structure are the only reason for a refusal, and so that the run with
  // --extended can finish.
  const std::string goals =
      "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -10.0\npoints = 3\n"
      "[vary]\nlengths = [2]\nrange_mm = 0.1\n";
  // The end of the note on 18 modes, one above the limit of 17. The analysis, tolerance, optimize
  // and check are all expected to end their note with this advice. The line end at its close makes
  // sure that nothing follows it on the line.
  const std::string overLimitsNote =
      "is over its limit: at most 17 (the extended analysis has no such limits: --extended analyses it)\n";
  // Where a message holds a number, it follows from the edited lines. With the start moved to 5
  // GHz, the 201 points up to 11 GHz are 0.03 GHz apart. A guide 22.86 mm wide has its cutoff at
  // about 6.557 GHz, so points 0 to 51 lie below it, the last at 6.53 GHz: 52 points. Most
  // warnings are made by editing one line, so that no second cause can produce the expected text.
  const std::vector<Case> cases = {
      // A clean file: no word on standard error (not a terminal), both outputs.
      // The default path's self-check notes how far the file's counts leave the example; a note is no
      // message and no warning.
      {"clean", {{"f.iv", example}}, {"@f.iv"}, 0, false, "korvane: note: @f.iv: at the file's counts the pass band may be off by ", {"f.spv", "f.gdv"}, {}},
      {"clean without the self-check", {{"f.iv", example}}, {"--no-self-check", "@f.iv"}, 0, false, "", {"f.spv", "f.gdv"}, {}},

      // Warnings change neither the files nor the exit status.
      {"widths in inches",
       {{"f.iv", SectionsIn(25.4, "0.4")}},
       {"@f.iv"},
       0,
       false,
       "korvane: warning: @f.iv: line 18: every section width is below 1 mm",
       {"f.spv", "f.gdv"},
       {}},
      {"widths in metres (then refused as too small)",
       {{"f.iv", SectionsIn(1000, "0.01016")}},
       {"@f.iv"},
       1,
       false,
       "given in metres, the widest would be 22.86 mm",
       {"f.spv", "f.gdv"},
       {}},
      {"a height in metres",
       {{"f.iv", Edited({{16, "0.01016"}})}},
       {"@f.iv"},
       0,
       false,
       "line 16: guide height 0.01016 mm is below 1 mm",
       {"f.spv"},
       {}},
      {"frequencies in MHz",
       {{"f.iv", Edited({{30, "9000"}, {32, "11000"}})}},
       {"@f.iv"},
       0,
       false,
       "line 32: the sweep reaches 11000 GHz, above 1 THz",
       {"f.spv"},
       {}},
      {"frequencies in Hz (then refused)",
       {{"f.iv", Edited({{30, "9e9"}, {32, "11e9"}})}},
       {"@f.iv"},
       1,
       false,
       "given in Hz, the sweep would be 9 to 11 GHz",
       {"f.spv"},
       {}},
      {"a conductivity in S/m",
       {{"f.iv", Edited({{38, "5.8e7"}})}},
       {"@f.iv"},
       0,
       false,
       "line 38: conductivity 58000000 is above 100",
       {"f.spv"},
       {}},
      {"a temperature in kelvin",
       {{"f.iv", Edited({{40, "298.15"}})}},
       {"@f.iv"},
       0,
       false,
       "line 40: temperature 298.15 °C is above 150 °C; given in kelvin, it would be 25 °C",
       {"f.spv"},
       {}},
      {"a pressure in hPa",
       {{"f.iv", Edited({{44, "1013.25"}})}},
       {"@f.iv"},
       0,
       false,
       "line 44: air pressure 1013.25 mm Hg is outside 500 to 900 mm Hg",
       {"f.spv"},
       {}},
      {"a letter O in a number",
       {{"f.iv", Edited({{20, "2 22.86 14.57O25"}})}},
       {"@f.iv"},
       0,
       false,
       "line 20: length of section 2: \"14.57O25\" is read as 14.57",
       {"f.spv"},
       {}},
      {"no sweep point",
       {{"f.iv", Edited({{34, "-1"}})}},
       {"@f.iv"},
       0,
       false,
       "line 34: number of frequency intervals -1 is below 0: the sweep has no point",
       {"f.spv", "f.gdv"},
       {}},
      {"points below the cutoff",
       {{"f.iv", Edited({{30, "5"}})}},
       {"@f.iv"},
       0,
       false,
       "52 of the 201 sweep points lie below it, where the values have no physical meaning; they are physical "
       "from 6.56 GHz up",
       {"f.spv"},
       {}},
      {"a kernel too small",
       {{"f.iv", Edited({{6, "30"}})}},
       {"@f.iv"},
       0,
       false,
       "line 6: number of kernel elements 30 is too small for discontinuity 2",
       {"f.spv"},
       {}},
      {"a name without .iv",
       {{"design.txt", example}},
       {"@design.txt"},
       0,
       false,
       "korvane: warning: @design.txt: the name does not end in .iv, and the outputs are named by replacing its "
       "last three characters: @design..spv and @design..gdv",
       {"design..spv", "design..gdv"},
       {}},
      {"--strict with a warning writes nothing",
       {{"f.iv", Edited({{38, "5.8e7"}})}},
       {"--strict", "@f.iv"},
       1,
       false,
       "korvane: --strict: 1 warning, nothing analysed",
       {},
       {"f.spv", "f.gdv"}},
      {"--strict without one", {{"f.iv", example}}, {"--strict", "@f.iv"}, 0, false, "korvane: note: @f.iv: at the file's counts the pass band may be off by ", {"f.spv", "f.gdv"}, {}},

      // Notes after message boxes.
      {"counts over their limits",
       {{"f.iv", Edited({{4, "45"}, {8, "18"}})}},
       {"@f.iv"},
       1,
       false,
       "Error: VELD Analysis\nkorvane: note: @f.iv: number of basis functions = 45 (line 4) is over its limit: at "
       "most 44; number of modes = 18 (line 8) is over its limit: at most 17 (the extended analysis has no such "
       "limits: --extended analyses it)\n",
       {"f.spv", "f.gdv"},
       {}},
      {"tolerance: counts over their limits",
       {{"f.iv", overLimits}, {"g.toml", goals}},
       {"tolerance", "@f.iv", "--goals", "@g.toml", "--samples", "2", "--seed", "1", "--sigma-width", "0.01"},
       1,
       false,
       overLimitsNote,
       {},
       {}},
      {"optimize: counts over their limits",
       {{"f.iv", overLimits}, {"g.toml", goals}},
       {"optimize", "@f.iv", "--goals", "@g.toml", "-o", "@o.iv"},
       1,
       false,
       overLimitsNote,
       {},
       {"o.iv"}},
      {"optimize --extended says how to analyse what it wrote",
       {{"f.iv", overLimits}, {"g.toml", goals}},
       {"optimize", "@f.iv", "--goals", "@g.toml", "-o", "@o.iv", "--extended", "--max-evaluations", "2"},
       0,
       true,
       "wrote @o.iv; analyse it as optimised with: korvane --extended @o.iv\n",
       {"o.iv"},
       {}},
      {"check: counts over their limits", {{"f.iv", overLimits}}, {"check", "@f.iv"}, 1, true, overLimitsNote, {}, {}},
      {"check --extended: the extended analysis's limits",
       {{"f.iv", overLimits}},
       {"check", "--extended", "-j", "1", "@f.iv"},
       0,
       true,
       "@f.iv: no problems found\n",
       {},
       {}},
      {"sections that do not overlap",
       {{"f.iv", geometry}},
       {"@f.iv"},
       1,
       false,
       "VELD Analysis: Error in the geometry. Check the input data\nkorvane: note: @f.iv: discontinuity 0: section "
       "0 (line 18), 22.86 mm wide, and section 1 (line 19), 10 mm wide at the offset 30 mm (line 22), do not "
       "overlap",
       {"f.spv", "f.gdv"},
       {}},
      {"an invalid offset code",
       {{"f.iv", Edited({{28, "0 3 0.0"}})}},
       {"@f.iv"},
       1,
       false,
       "offset discontinuity\nkorvane: note: @f.iv: offset code 3 of discontinuity 0 (line 28): must be 0",
       {"f.spv", "f.gdv"},
       {}},

      // Paths that are refused: usage errors that write nothing.
      {"a directory as input",
       {{"d.iv", "<directory>"}},
       {"@d.iv"},
       2,
       false,
       "korvane: the structure file '@d.iv' is a directory, not a regular file",
       {},
       {"d.spv", "d.gdv"}},
      {"a FIFO as results file",
       {{"f.iv", example}, {"pipe", "<fifo>"}},
       {"--spv", "@pipe", "@f.iv"},
       2,
       false,
       "korvane: the output file '@pipe' is a FIFO (named pipe), not a regular file",
       {},
       {"f.gdv"}},
      {"a device as results file",
       {{"f.iv", example}},
       {"--spv", "/dev/full", "--gdv", "@x.gdv", "@f.iv"},
       2,
       false,
       "the output file '/dev/full' is a character device, not a regular file",
       {},
       {"x.gdv"}},
      {"a link to a device as group-delay file",
       {{"f.iv", example}, {"g.gdv", "<link>/dev/null"}},
       {"--gdv", "@g.gdv", "@f.iv"},
       2,
       false,
       "'@g.gdv' is a symbolic link to a character device",
       {},
       {"f.spv"}},
      {"a link to nothing as output",
       {{"f.iv", example}, {"f.gdv", "<link>nowhere"}},
       {"@f.iv"},
       2,
       false,
       "the output file '@f.gdv' is a symbolic link to nothing",
       {},
       {"f.spv", "nowhere"}},
      {"a standard stream as input",
       {},
       {"-"},
       2,
       false,
       "korvane: the structure file '-' stands for a standard stream",
       {},
       {}},
      {"a link to a structure file is read",
       {{"real.iv", example}, {"f.iv", "<link>real.iv"}},
       {"--no-self-check", "@f.iv"},
       0,
       false,
       "",
       {"f.spv", "f.gdv"},
       {"real.spv"}},

      // Usage errors name their true cause.
      {"an unknown option",
       {{"f.iv", example}},
       {"--bogus", "@f.iv"},
       2,
       false,
       "korvane: The following argument was not expected: --bogus\n",
       {},
       {"f.spv"}},
      {"no structure file", {}, {"--quiet"}, 2, false, "korvane: no structure file given\n", {}, {}},
      {"--help lists the options and the exit codes", {}, {"--help"}, 0, true, "143 by SIGTERM", {}, {}},

      // The check command: reads, checks and warns, writes nothing.
      {"check: a clean file",
       {{"f.iv", example}},
       {"check", "@f.iv"},
       0,
       true,
       "@f.iv: no problems found\n",
       {},
       {"f.spv", "f.gdv"}},
      {"check: both self-check estimates, writing nothing",
       {{"f.iv", example}},
       {"check", "@f.iv"},
       0,
       true,
       "@f.iv: no problems found\n@f.iv: self-check: at the file's counts accuracy about ",
       {},
       {"f.spv", "f.gdv"}},
      {"check --no-self-check",
       {{"f.iv", example}},
       {"check", "--no-self-check", "@f.iv"},
       0,
       true,
       "@f.iv: no problems found\n",
       {},
       {"f.spv", "f.gdv"}},
      {"check: a warning",
       {{"f.iv", example}, {"g.iv", Edited({{44, "1"}})}},
       {"check", "--no-self-check", "@f.iv", "@g.iv"},
       1,
       true,
       "@f.iv: no problems found\nkorvane: warning: @g.iv: line 44: air pressure 1 mm Hg",
       {},
       {"g.spv"}},
      {"check: a message and its note",
       {{"f.iv", geometry}},
       {"check", "@f.iv"},
       1,
       true,
       "@f.iv: VELD Analysis: Error in the geometry. Check the input data\nkorvane: note: @f.iv: discontinuity 0",
       {},
       {"f.spv"}},
      {"check: a directory",
       {{"d.iv", "<directory>"}},
       {"check", "@d.iv"},
       2,
       false,
       "korvane check: the structure file '@d.iv' is a directory",
       {},
       {}},
      {"check: an unknown option",
       {},
       {"check", "--bogus"},
       2,
       false,
       "korvane check: The following argument was not expected: --bogus",
       {},
       {}},
      {"check --help", {}, {"check", "--help"}, 0, true, "Exit status: 0 no file has a warning or a message", {}, {}},
  };
  // All cases run in one test, and the checks inside do not stop it, so a single run reports every
  // case that fails.
  for (const Case& c : cases) {
    // Adds the case's name to each failure below; without it, the line number alone would not tell
    // which case failed.
    SCOPED_TRACE(c.name);
    // A new folder for each case, removed at the end of the round. The cases reuse names such as
    // f.iv and f.spv, and an output left by an earlier one would satisfy or break the checks on
    // files.
    TemporaryFolder folder;
    // The files must exist before the program starts, including a FIFO or link that stands where
    // an output is to go.
    for (const Fixture& fixture : c.files) MakeFixture(folder, fixture);
    // "@" stands for the case's folder, in the arguments and in what is expected.
    const auto inFolder = [&](const std::string& text) { return testing_support::InFolder(folder, text); };
    std::vector<std::string> arguments;
    // Arguments without "@", such as "-" or "/dev/full", reach the program as they are written.
    for (const std::string& argument : c.arguments) arguments.push_back(inFolder(argument));
    // The output is captured and not shown on a terminal, so the progress display and the line for
    // each file do not mix with the expected text.
    const ProcessResult run = testing_support::RunProgram(KORVANE_CLI_PATH, arguments, folder);
    // Standard error is printed with a wrong status, as it usually names the reason, even in a
    // case that looks at standard output.
    EXPECT_EQ(run.status, c.status) << run.err;
    // Only one stream is compared in each case; what the other holds is left open.
    const std::string& printed = c.onStandardOutput ? run.out : run.err;
    // An empty text needs a branch of its own: searching for it would succeed in any output, while
    // the case means that nothing at all is printed.
    if (c.says.empty()) {
      EXPECT_EQ(printed, "");
    } else {
      // The expected text is expanded like the arguments, because the messages quote the full path
      // of the file in this case's folder.
      EXPECT_NE(printed.find(inFolder(c.says)), std::string::npos) << printed;
    }
    // This check follows symbolic links, so a link counts only if its target exists.
    for (const std::string& name : c.exist) EXPECT_TRUE(std::filesystem::exists(folder.File(name))) << name;
    for (const std::string& name : c.absent) {
      // symlink_status looks at the name itself, so that a link to nothing counts as present. In
      // the case of such a link as output, "nowhere" must stay absent: the program may not create
      // a file through the link. Where the input is a link, real.spv must be absent, as outputs
      // are named after the link and not after its target.
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder.File(name)))) << name;
    }
  }
}

}  // namespace
