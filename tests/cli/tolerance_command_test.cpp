// Runs `korvane tolerance` as a process: the report for any number of workers and for shards, the
// sample table, one sample regenerated alone, interruption, and the messages of bad input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "goals/goal_evaluation.h"
#include "base/sha256.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "post/signed_group_delay.h"
#include "support/run_korvane.h"
#include "support/test_support.h"

namespace {

using testing::HasSubstr;
using testing_support::ProcessResult;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// The example is read in place, and a test that needs a changed structure writes a copy into its
// temporary folder. Several expected messages quote its contents, such as the sweep from 9 to 11
// GHz and the 2 mm length of section 1, so an edit of the example changes them too.
const std::string kFilter3 = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv";

// The arguments of a run of the three-cavity example against goals of their own points, 20 um on
// the widths and lengths unless sigmas are given.
std::vector<std::string> Arguments(const std::vector<std::string>& more, const std::string& goals = "point_goals.toml",
                                   const std::string& samples = "60",
                                   const std::vector<std::string>& sigmas = {"--sigma-width", "0.02", "--sigma-length",
                                                                             "0.02"}) {
  // The order is relied on elsewhere: element 1 is the structure file, which ToleranceCollect
  // overwrites to give one shard another structure.
  std::vector<std::string> arguments = {"tolerance", kFilter3, "--goals", TestDataPath("tolerance/" + goals),
                                        "--samples", samples};
  // The default seed is added only when the caller gives none, so the option occurs once on the
  // command line. Arguments({"--seed", "-4"}) thus tests -4 alone, and a list without a seed of
  // its own still has a "--seed" that a test can look up and change.
  if (std::find(more.begin(), more.end(), "--seed") == more.end()) {
    arguments.push_back("--seed");
    arguments.push_back("20260101");
  }
  arguments.insert(arguments.end(), sigmas.begin(), sigmas.end());
  // The caller's arguments come last, so that Arguments({"--collect"}) ends with that option and a
  // test can append the part tables directly behind it.
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

TEST(ToleranceCommand, TheReportIsTheSameForOneWorkerAllCoresAndShards) {
  TemporaryFolder folder;
  // The run with a single worker is the reference: its whole standard output is compared byte for
  // byte with that of the other ways to make the same 60 samples.
  const ProcessResult one = RunKorvane(folder, Arguments({"--jobs", "1"}));
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_THAT(one.out, HasSubstr("yield: "));
  EXPECT_THAT(one.out, HasSubstr("samples: 60, seed 20260101\n"));
  // The one-at-a-time sensitivities, made by the whole run and once by the collect step.
  EXPECT_THAT(one.out, HasSubstr("  rank  dimension    margin lost   at -3 sigma   at +3 sigma"));
  // Without --jobs the tool chooses the number of workers itself. The comparison also shows that
  // writing a table leaves the report unchanged.
  const ProcessResult all = RunKorvane(folder, Arguments({"--table", folder.File("all.csv")}));
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, one.out);

  std::vector<std::string> collect = Arguments({"--collect"});
  // Each shard makes 20 of the 60 samples in a process of its own, with two workers, so sharding
  // and threading are tested together.
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    // shard[0] is the digit before the slash, so "2/3" gives part2.csv.
    const std::string part = folder.File(std::string("part") + shard[0] + ".csv");
    const ProcessResult run = RunKorvane(folder, Arguments({"--shard", shard, "--table", part, "--jobs", "2"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");  // a shard writes its rows only
    collect.push_back(part);
  }
  const ProcessResult merged = RunKorvane(folder, collect);
  ASSERT_EQ(merged.status, 0) << merged.err;
  // The collect step analyses no sample of its own choice: it must rebuild the report,
  // sensitivities included, from the rows in the tables and the same options.
  EXPECT_EQ(merged.out, one.out);
  // The shards' rows together are the whole run's table; each table's first line is its fingerprint.
  const auto withoutLines = [](const std::string& text, int lines) {
    std::size_t at = 0;
    // Each round moves to the character after the next line end. The text must hold at least that
    // many line ends, since npos + 1 would wrap to 0 and start again from the top.
    for (int i = 0; i < lines; ++i) at = text.find('\n', at) + 1;
    return text.substr(at);
  };
  const std::string table = ReadWholeFile(folder.File("all.csv"));
  std::string parts;
  for (const char i : {'1', '2', '3'}) {
    const std::string part = ReadWholeFile(folder.File(std::string("part") + i + ".csv"));
    // A whole run counts as shard 1/1. With that ending cut off, its first line must equal the
    // first line of each part up to the part's own shard number.
    EXPECT_EQ(part.substr(0, part.find('\n')), table.substr(0, table.find("; shard 1/1\n")) + "; shard " + i + "/3");
    // The first part gives up only its fingerprint and keeps the column header; the later ones
    // lose both lines, so the header occurs once in the joined text, as it does in the whole
    // table.
    parts += withoutLines(part, i == '1' ? 1 : 2);
  }
  // Joining in shard order gives the rows in sample order only because a shard is an unbroken run
  // of samples: 1 to 20, 21 to 40 and 41 to 60.
  EXPECT_EQ(parts, withoutLines(table, 1));
}

TEST(ToleranceCommand, KnownYields) {
  TemporaryFolder folder;
  // Without errors every sample is the nominal structure: all pass, or none.
  const ProcessResult zero =
      RunKorvane(folder, {"tolerance", kFilter3, "--goals", TestDataPath("tolerance/point_goals.toml"), "--samples",
                          "20", "--seed", "1", "--sigma-width", "0"});
  ASSERT_EQ(zero.status, 0) << zero.err;
  // The bounds agree with the Wilson score interval at z = 1.96: for 20 passes of 20 the lower one
  // is 20 / (20 + 3.84) = 83.9 %. A simpler interval of the form p ± z·s would shrink to a single
  // point here.
  EXPECT_THAT(zero.out, HasSubstr("yield: 100.0 % (95 % confidence 83.9 % to 100.0 %)\n"));
  const std::string failing = folder.File("failing.toml");
  // A limit of -40 dB on the reflection is one that the example itself does not reach, so with a
  // sigma of 0 no sample can reach it either.
  WriteWholeFile(failing,
                 "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.9\nto_ghz = 10.1\nat_most = -40\npoints = 3\n");
  const ProcessResult none = RunKorvane(
      folder, {"tolerance", kFilter3, "--goals", failing, "--samples", "20", "--seed", "1", "--sigma-length", "0"});
  ASSERT_EQ(none.status, 0) << none.err;
  // The mirror image of the case above: for 0 passes of 20 the upper bound is 3.84 / (20 + 3.84) =
  // 16.1 %.
  EXPECT_THAT(none.out, HasSubstr("yield: 0.0 % (95 % confidence 0.0 % to 16.1 %)\n"));
  EXPECT_THAT(none.out, HasSubstr("the nominal structure does not meet every goal"));
  // A goal far from the band edges that every sample meets, at 20 um on everything.
  const std::string easy = folder.File("easy.toml");
  // The limit of -1 dB on the transmission is loose, and the points from 9.9 to 10.1 GHz lie well
  // inside the pass band, so real errors are drawn but none of them can cost a sample.
  WriteWholeFile(easy, "[[goal]]\nquantity = \"s21_db\"\nfrom_ghz = 9.9\nto_ghz = 10.1\nat_least = -1\npoints = 3\n");
  const ProcessResult met =
      RunKorvane(folder, {"tolerance", kFilter3, "--goals", easy, "--samples", "50", "--seed", "9", "--sigma-width",
                          "0.02", "--sigma-length", "0.02", "--sigma-offset", "0.02"});
  ASSERT_EQ(met.status, 0) << met.err;
  // Only the yield is compared, because the confidence range depends on the number of samples,
  // which is 50 here and not 20.
  EXPECT_THAT(met.out, HasSubstr("yield: 100.0 %"));
  EXPECT_THAT(met.out, HasSubstr("  50 of 50 samples meet every goal\n"));
  EXPECT_THAT(met.out, HasSubstr("mode numbers: all (1, 2, 3, ...)"));
}

// The columns of one CSV line.
std::vector<std::string> Fields(const std::string& line) {
  // A plain split at commas, without quoting. Empty fields between commas are kept, but nothing
  // follows a comma at the very end, and an empty line gives no field. The caller must remove the
  // line end first, or it stays in the last field.
  std::vector<std::string> fields;
  std::stringstream stream(line);
  std::string field;
  while (std::getline(stream, field, ',')) fields.push_back(field);
  return fields;
}

// The goals judged on a results file (.spv) as written, its group delay differentiated over the whole sweep.
korvane::GoalsEvaluation JudgeResultsFile(const std::string& spv, const korvane::Goals& goals) {
  std::stringstream in(spv);
  std::string line;
  // The first five lines of a results file are its heading; the numbers start on the sixth.
  for (int i = 0; i < 5; ++i) std::getline(in, line);
  korvane::GoalResponse response;
  std::vector<double> phase;
  double f, s11, s21, p;
  // The columns are frequency, |S11| and |S21| in dB, and phase, in this order. Reading ends at
  // the first group of four that is incomplete or not numeric, so the test would judge fewer
  // points if the format changed.
  while (in >> f >> s11 >> s21 >> p) {
    response.frequencyGHz.push_back(f);
    response.s11Db.push_back(s11);
    response.s21Db.push_back(s21);
    phase.push_back(p);
  }
  // This must follow the loop: the derivative at a point needs its neighbours, so the phase of the
  // whole sweep has to be there first.
  response.groupDelayNs = korvane::SignedGroupDelay(response.frequencyGHz, phase);
  return korvane::EvaluateGoalsOnResponse(goals, response);
}

TEST(ToleranceCommand, OneSampleAloneIsItsRowOfTheTableAndThePlainAnalysisJudgesItAlike) {
  TemporaryFolder folder;
  // Two kinds of error are drawn, widths and offsets, and the same list goes to both runs. A
  // sample depends on the sigmas as well as on the seed, so with different lists row 7 would not
  // be comparable.
  const std::vector<std::string> sigmas = {"--sigma-width", "0.03", "--sigma-offset", "0.01"};
  const ProcessResult whole =
      RunKorvane(folder, Arguments({"--table", folder.File("t.csv")}, "sweep_goals.toml", "12", sigmas));
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string rows = ReadWholeFile(folder.File("t.csv"));

  // Sample 7 is made without samples 1 to 6 before it, so the match below holds only if a sample's
  // errors depend on its number and not on how many were drawn earlier.
  const ProcessResult alone =
      RunKorvane(folder, Arguments({"--only", "7", "-o", folder.File("sample7.iv")}, "sweep_goals.toml", "12", sigmas));
  ASSERT_EQ(alone.status, 0) << alone.err;
  // The second line of the table is the column header, which the single sample prints too; the
  // fingerprint on the first line it does not print.
  const std::size_t second = rows.find('\n') + 1;
  const std::string header = rows.substr(second, rows.find('\n', second) + 1 - second);
  // The search includes the line end before the 7, so that a value ending in 7 in the middle of a
  // row cannot match; adding 1 then steps over that line end.
  std::size_t at = rows.find("\n7,") + 1;
  // The 1 added to the end position keeps the row's own line end, which the comparison with
  // standard output needs.
  const std::string row7 = rows.substr(at, rows.find('\n', at) + 1 - at);
  EXPECT_EQ(alone.out, header + row7);

  // The written sample, analysed as any structure file, meets the goals as the row says.
  ASSERT_EQ(RunKorvane(folder, {folder.File("sample7.iv")}).status, 0);
  const korvane::Goals goals = *korvane::ReadGoalsFile(TestDataPath("tolerance/sweep_goals.toml")).goals;
  const korvane::GoalsEvaluation judged = JudgeResultsFile(ReadWholeFile(folder.File("sample7.spv")), goals);
  // The line end is dropped here, so that the last column is a bare number.
  const std::vector<std::string> fields = Fields(row7.substr(0, row7.size() - 1));
  // Sample number and pass flag, seven columns for each of the two sigmas, and one column for each
  // of the three goals. The goal columns therefore start at index 2 + 7 + 7 = 16.
  ASSERT_EQ(fields.size(), 2 + 7 + 7 + 3u);
  for (std::size_t g = 0; g < 3; ++g) {
    // The comparison has a tolerance because one side went through two text files, the structure
    // of the sample and its results, while the row comes from the tolerance run directly.
    EXPECT_NEAR(judged.goals[g].worst, std::stod(fields[16 + g]), 2e-6) << "goal " << g + 1;  // 12 decimals printed
  }
  EXPECT_EQ(fields[1], judged.met ? "1" : "0");
  EXPECT_THAT(ReadWholeFile(folder.File("sample7.iv")), HasSubstr("KORVANE tolerance sample 7 of filter3.iv, seed"));
}

TEST(ToleranceCommand, InterruptionReportsTheSamplesDone) {
  TemporaryFolder folder;
  const std::string out = folder.File("stdout.txt");
  const std::string err = folder.File("stderr.txt");
  // A million samples cannot be finished within the wait below, so the signal is sure to find the
  // run at work.
  const std::vector<std::string> arguments = Arguments({"--jobs", "2"}, "point_goals.toml", "1000000");
  const pid_t child = testing_support::StartProgram(KORVANE_CLI_PATH, arguments, folder);
  // Past the reading and the nominal analysis, into the samples.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500 * testing_support::SanitizerSlowdown()));
  // The signal goes to the child alone, as `kill` would send it from a shell, not to the process
  // group of the test.
  kill(child, SIGINT);
  int status = 0;
  // Waiting comes before reading the two files: only after the child's exit is its report
  // complete.
  waitpid(child, &status, 0);
  // The tool has to catch the signal and exit by itself. A process that the signal ended would
  // fail here, and its report would be lost.
  ASSERT_TRUE(WIFEXITED(status));
  // 130 is the shell convention for an interrupted program: 128 plus 2, the number of SIGINT.
  EXPECT_EQ(WEXITSTATUS(status), 130);
  const std::string report = ReadWholeFile(out);
  EXPECT_THAT(report, HasSubstr(" of 1000000 samples done; the figures below are over those\n"));
  EXPECT_THAT(report, HasSubstr("yield: "));
  EXPECT_THAT(ReadWholeFile(err), HasSubstr("korvane: interrupted: "));
}

// A run with one mistake, its exit status and what standard error says.
struct BadRun {
  // It becomes part of the test's name, so it must be unique among the cases and consist of
  // letters, digits and underscores.
  const char* name;
  // An argument that begins with "@" names a file in the test's temporary folder, which does not
  // exist yet when the cases are listed.
  std::vector<std::string> arguments;
  // In these cases 1 stands for a goals file whose contents are refused, and 2 for a command line
  // that cannot be carried out.
  int status;
  const char* message;
};

// GoogleTest finds this function through the namespace of BadRun. Without it, a failure would show
// the case as raw bytes.
void PrintTo(const BadRun& run, std::ostream* out) { *out << run.name; }

class ToleranceCommandErrors : public testing::TestWithParam<BadRun> {};

TEST_P(ToleranceCommandErrors, SayWhatIsWrong) {
  TemporaryFolder folder;
  WriteWholeFile(folder.File("bad.toml"),
                 "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_mots = -20\n");
  WriteWholeFile(folder.File("outside.toml"),
                 "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 8\nto_ghz = 10.2\nat_most = -20\n");
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    // rfind with position 0 matches only at the very start, so an "@" further inside an argument
    // is left alone.
    arguments.push_back(argument.rfind("@", 0) == 0 ? folder.File(argument.substr(1)) : argument);
  }
  const ProcessResult run = RunKorvane(folder, arguments);
  EXPECT_EQ(run.status, GetParam().status) << run.err;
  EXPECT_THAT(run.err, HasSubstr(GetParam().message));
  // A refused run prints no partial report, so a script that reads standard output cannot take it
  // for a result.
  EXPECT_EQ(run.out, "");
}

// The numbers in the messages follow from the arguments. A sigma of 0.7 mm on a length of 2 mm
// reaches 2 - 3 * 0.7 = -0.1 mm at the truncation of the errors, and sample 61 is one past the 60
// that Arguments asks for. The first two cases run the same command: one checks the prefix of the
// message, the other its file, line and key.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceCommandErrors,
    testing::Values(
        BadRun{
            "UnknownGoalKey",
            {"tolerance", kFilter3, "--goals", "@bad.toml", "--samples", "5", "--seed", "1", "--sigma-width", "0.01"},
            1,
            "korvane: error: ",
        },
        BadRun{
            "GoalKeyAndLine",
            {"tolerance", kFilter3, "--goals", "@bad.toml", "--samples", "5", "--seed", "1", "--sigma-width", "0.01"},
            1,
            "bad.toml: line 5: unknown key 'at_mots' in goal 1"},
        BadRun{"GoalOutsideTheSweep",
               {"tolerance", kFilter3, "--goals", "@outside.toml", "--samples", "5", "--seed", "1", "--sigma-width",
                "0.01"},
               1,
               "outside.toml: line 3: from_ghz = 8 of goal 1 lies outside the structure's sweep (9 to 11 GHz)"},
        BadRun{"NoSigma",
               {"tolerance", kFilter3, "--goals", TestDataPath("tolerance/point_goals.toml"), "--samples", "5",
                "--seed", "1"},
               2,
               "korvane: tolerance: no error to draw: give --sigma-width, --sigma-length or --sigma-offset"},
        BadRun{"NegativeSeed", Arguments({"--seed", "-4"}), 2, "--seed -4: the seed must be an integer from 0 to"},
        BadRun{"TooLargeASigma", Arguments({}, "sweep_goals.toml", "60", {"--sigma-length", "0.7"}), 2,
               "--sigma-length 0.7: the length of section 1 (2 mm) could fall to -0.1 mm at 3 sigma"},
        BadRun{"ShardWithoutTable", Arguments({"--shard", "1/2"}), 2, "--shard needs --table PART.csv for its rows"},
        BadRun{"BadShard", Arguments({"--shard", "3/2", "--table", "@p.csv"}), 2,
               "--shard the shard number I of '3/2' must be from 1 to its shard count 2"},
        BadRun{"OnlyWithoutOutput", Arguments({"--only", "3"}), 2, "--only K and -o OUT.iv go together"},
        BadRun{"OnlyBeyondTheRun", Arguments({"--only", "61", "-o", "@s.iv"}), 2,
               "--only 61: must be a sample of the run, from 1 to 60"},
        BadRun{"MissingPart", Arguments({"--collect", "@none.csv"}), 2, "the part table"},
        BadRun{"UnknownOption", Arguments({"--sigma-widht", "0.1"}), 2, "korvane: tolerance: "},
        BadRun{"TableOverwritesTheGoals", Arguments({"--table", TestDataPath("tolerance/point_goals.toml")}), 2,
               "would overwrite an input file"}),
    [](const testing::TestParamInfo<BadRun>& info) { return std::string(info.param.name); });

TEST(ToleranceCommand, ACollectNamesMissingSamples) {
  TemporaryFolder folder;
  // Half of 60 samples: the part holds 1 to 30, and nothing makes the second half.
  ASSERT_EQ(RunKorvane(folder, Arguments({"--shard", "1/2", "--table", folder.File("p1.csv")})).status, 0);
  const ProcessResult run = RunKorvane(folder, Arguments({"--collect", folder.File("p1.csv")}));
  EXPECT_EQ(run.status, 1);
  // The gap is named as a range of sample numbers, which tells the user which shard is still to be
  // run.
  EXPECT_THAT(run.err, HasSubstr("korvane: error: samples 31 to 60 of 60 are in no part\n"));
  EXPECT_EQ(run.out, "");
  // Another seed's part is refused.
  const std::vector<std::string> other = Arguments({"--seed", "20260102", "--collect", folder.File("p1.csv")});
  const ProcessResult foreign = RunKorvane(folder, other);
  // The part is as incomplete as before, but now the message must name the seed, since running the
  // other half would not make this part usable.
  EXPECT_EQ(foreign.status, 1);
  EXPECT_THAT(foreign.err, HasSubstr("p1.csv: it was made with another seed (20260101; this run's: 20260102)"));
}

}  // namespace

// A collect of shards 1 and 2 of the run with shard 3 made otherwise, and what it must say.
struct CollectCase {
  const char* name;
  std::vector<std::string> thirdShard;  // more arguments of shard 3; "@longer.iv" its structure, "@seed=S" its seed
  // When true, the last character of shard 3's finished table is removed before the collect, as if
  // writing had stopped just short of the end.
  bool cutLastLine;
  const char* problem;  // empty: the parts are the run's and the report is the single run's
};

// It stands outside the unnamed namespace because CollectCase does: GoogleTest looks for it in the
// namespace of the type.
void PrintTo(const CollectCase& c, std::ostream* out) { *out << c.name; }

class ToleranceCollect : public testing::TestWithParam<CollectCase> {};

TEST_P(ToleranceCollect, RefusesPartsOfAnotherRun) {
  TemporaryFolder folder;
  // The three-cavity example with its middle cavity 0.1 mm longer.
  std::string longer = ReadWholeFile(kFilter3);
  // The position is checked before use, so a change of the example fails here with a clear message
  // and not in replace, which throws for npos.
  const std::size_t cavity = longer.find("16.47825");
  ASSERT_NE(cavity, std::string::npos);
  // Both numbers have eight characters, so nothing but this one length changes in the file.
  longer.replace(cavity, 8, "16.57825");
  WriteWholeFile(folder.File("longer.iv"), longer);

  std::vector<std::string> collect = Arguments({"--collect"});
  for (const char* shard : {"1/3", "2/3", "3/3"}) {
    const std::string part = folder.File(std::string("part") + shard[0] + ".csv");
    std::vector<std::string> arguments = Arguments({"--shard", shard, "--table", part});
    // Shards 1 and 2 belong to the run in each case; only the third departs from it, so the
    // refusal must single out one part among valid ones.
    if (shard[0] == '3') {
      for (const std::string& more : GetParam().thirdShard) {
        if (more == "@longer.iv") {
          // The structure file is replaced, not added, as the command takes it by its place after
          // the subcommand.
          arguments[1] = folder.File("longer.iv");
        } else if (more.rfind("@seed=", 0) == 0) {
          *(std::find(arguments.begin(), arguments.end(), "--seed") + 1) = more.substr(6);
        } else {
          // Anything else is passed on unchanged, one list entry for one argument:
          // "--sigma-offset" and "0.01" arrive as an option and its value.
          arguments.push_back(more);
        }
      }
    }
    // Each shard must succeed by itself. Its difference from the others can be noticed only when
    // the parts are brought together.
    ASSERT_EQ(RunKorvane(folder, arguments).status, 0) << shard;
    collect.push_back(part);
  }
  if (GetParam().cutLastLine) {
    // The last table pushed is that of shard 3, so back() is the file to cut.
    std::string text = ReadWholeFile(collect.back());
    text.pop_back();
    WriteWholeFile(collect.back(), text);
  }
  const ProcessResult merged = RunKorvane(folder, collect);
  if (std::string(GetParam().problem).empty()) {
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, RunKorvane(folder, Arguments({})).out);
  } else {
    EXPECT_EQ(merged.status, 1);
    // The message must start with the path of shard 3's table, so blaming one of the two good
    // parts would fail the test.
    EXPECT_THAT(merged.err, HasSubstr(collect.back() + ": " + GetParam().problem));
    EXPECT_EQ(merged.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToleranceCollect,
    testing::Values(CollectCase{"TheRunsOwnParts", {}, false, ""},
                    CollectCase{"AnotherStructure", {"@longer.iv"}, false,
                                "it was made from another structure file"},
                    CollectCase{"Extended", {"--extended"}, false,
                                "it was made with another analysis (extended; this run's: default)"},
                    CollectCase{"AnotherSeed", {"@seed=5"}, false,
                                "it was made with another seed (5; this run's: 20260101)"},
                    CollectCase{"AnotherSigma", {"--sigma-offset", "0.01"}, false,
                                "it was made with another --sigma-offset (0.01; this run's: none)"},
                    CollectCase{"CutLastLine", {}, true,
                                "line 22: the last line has no line end: the table was cut short"}),
    [](const testing::TestParamInfo<CollectCase>& info) { return std::string(info.param.name); });

TEST(ToleranceCommand, TheFingerprintHoldsTheFilesSha256AndTheOptions) {
  TemporaryFolder folder;
  const ProcessResult run = RunKorvane(folder, Arguments({"--fingerprint"}));
  ASSERT_EQ(run.status, 0) << run.err;
  // The output begins with a version, whose value is left open here so that a new table format
  // does not break the test.
  EXPECT_THAT(run.out, testing::StartsWith("# korvane tolerance table: version "));
  // A sigma that was not given is written as "none" and not left out, so tables made with and
  // without it differ in a visible way.
  EXPECT_THAT(run.out, HasSubstr("; samples 60; seed 20260101; errors normal; sigma-width 0.02; sigma-length 0.02; "
                                 "sigma-offset none; analysis default\n"));
  // Fitted points are not exact ones: a fast sweep's table says so, and merges only with its own kind.
  const ProcessResult fast = RunKorvane(folder, Arguments({"--fingerprint", "--fast-sweep"}));
  ASSERT_EQ(fast.status, 0) << fast.err;
  // The option is given without a value here, and the tolerance it then works with is recorded as
  // well.
  EXPECT_THAT(fast.out, HasSubstr("; analysis default fast-sweep 1e-04\n"));
  // The hashes are taken over the files' bytes, so any edit of the structure or the goals, even in
  // a comment, makes it another run.
  EXPECT_THAT(run.out, HasSubstr("; structure sha256 " + korvane::Sha256Hex(ReadWholeFile(kFilter3)) + "; goals sha256 " +
                                 korvane::Sha256Hex(ReadWholeFile(TestDataPath("tolerance/point_goals.toml"))) + "; "));
  // A table's first line is the fingerprint and its shard.
  const ProcessResult table = RunKorvane(folder, Arguments({"--shard", "2/4", "--table", folder.File("p.csv")}));
  ASSERT_EQ(table.status, 0) << table.err;
  // The length is that of the fingerprint without its line end, size - 1, plus the 12 characters
  // of "; shard 2/4" and its line end: size + 11.
  EXPECT_EQ(ReadWholeFile(folder.File("p.csv")).substr(0, run.out.size() + 11),
            run.out.substr(0, run.out.size() - 1) + "; shard 2/4\n");
}

TEST(ToleranceCommand, ARunBeyondTheMachinesMemoryIsRefusedAtTheStart) {
  TemporaryFolder folder;
  for (const char* samples : {"1000000000000", "300000000000"}) {
    const ProcessResult run = RunKorvane(folder, Arguments({"--table", folder.File("t.csv")}, "point_goals.toml", samples));
    // The status is that of a usage error: the number of samples is at fault, and no analysis has
    // failed.
    EXPECT_EQ(run.status, 2) << samples;
    EXPECT_THAT(run.err, HasSubstr("bytes for each sample"));
    EXPECT_THAT(run.err, HasSubstr("more than this machine's"));
    EXPECT_EQ(run.out, "");
    // The refusal comes before the table is created. An empty file left behind could be mistaken
    // for a part.
    EXPECT_FALSE(std::filesystem::exists(folder.File("t.csv")));
  }
}

namespace {

// Returns the line from "yield: " up to its line end, or an empty string when the report has none.
// Callers take substr(7) to skip the label and let stod stop at the percent sign, so they must
// first check that the line is not empty.
std::string YieldLine(const std::string& report) {
  const std::size_t at = report.find("yield: ");
  return at == std::string::npos ? "" : report.substr(at, report.find('\n', at) - at);
}

// The errors of shared parameters are one draw for every section that uses them: the samples of the
// mirrored filter stay symmetric and the yield is not that of independent errors of each section.
TEST(ToleranceCommand, SharedParametersDrawOneErrorForEverySectionThatUsesThem) {
  TemporaryFolder folder;
  const std::string description = TestDataPath("named/filter3_mirrored.kvs.toml");
  // The goals are shared and only the [vary] table appended to them differs, so a difference in
  // yield comes from the way the errors are drawn.
  const std::string goals = ReadWholeFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml");
  const std::string perSection = folder.File("sections.toml"), named = folder.File("named.toml");
  // Sections are listed by number, and the size of their errors comes from --sigma-width: four
  // independent draws for each sample.
  WriteWholeFile(perSection, goals + "[vary]\nwidths = [1, 3, 5, 7]\n");
  // The named parameters carry their own sigma, equal to the 0.02 mm of the other run, so this run
  // needs no sigma option and makes two draws for each sample.
  WriteWholeFile(named, goals + "[vary]\nw1 = { sigma = \"0.02 mm\" }\nw2 = { sigma = \"0.02 mm\" }\n");
  const std::vector<std::string> common = {"--samples", "100", "--seed", "1"};
  std::vector<std::string> a = {"tolerance", description, "--goals", perSection, "--sigma-width", "0.02"};
  std::vector<std::string> b = {"tolerance", description, "--goals", named, "--table", folder.File("named.csv")};
  a.insert(a.end(), common.begin(), common.end());
  b.insert(b.end(), common.begin(), common.end());
  const ProcessResult sections = RunKorvane(folder, a), shared = RunKorvane(folder, b);
  ASSERT_EQ(sections.status, 0) << sections.err;
  ASSERT_EQ(shared.status, 0) << shared.err;
  EXPECT_THAT(shared.out, HasSubstr("errors: normal, truncated at 3 sigma; 0.02 mm on w1, 0.02 mm on w2\n"));
  EXPECT_THAT(shared.out, HasSubstr("perturbed: 2 dimensions (parameters w1 w2)\n"));
  EXPECT_THAT(sections.out, HasSubstr("perturbed: 4 dimensions (widths of sections 1 3 5 7)\n"));
  // These checks must stop the test, because substr(7) on an empty string throws.
  ASSERT_NE(YieldLine(shared.out), "");
  ASSERT_NE(YieldLine(sections.out), "");
  // Errors of a pair that always agree detune the filter together: the yield is the lower.
  EXPECT_LT(std::stod(YieldLine(shared.out).substr(7)), std::stod(YieldLine(sections.out).substr(7)))
      << YieldLine(shared.out) << " / " << YieldLine(sections.out);
  EXPECT_THAT(ReadWholeFile(folder.File("named.csv")), HasSubstr("\nsample,pass,w1_mm,w2_mm,"));

  // A sample's structure file: every pair of mirror sections alike.
  const std::string sample = folder.File("sample.iv");
  std::vector<std::string> one = {"tolerance", description, "--goals", named, "--only", "7", "-o", sample};
  one.insert(one.end(), common.begin(), common.end());
  ASSERT_EQ(RunKorvane(folder, one).status, 0);
  korvane::StructureDescription s;
  korvane::CollectingMessageSink sink;
  ASSERT_TRUE(korvane::ReadStructureFile(sample, s, sink));
  // First make sure that an error was drawn at all: at the nominal width of 13.335 mm, here in
  // metres, the symmetry below would prove nothing.
  EXPECT_NE(s.sectionWidth[1], 13.335e-3);
  // Sections 0 and 8, 1 and 7, and so on must be equal exactly, not nearly, since both take their
  // width from one parameter; section 4 meets itself.
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(s.sectionWidth[i], s.sectionWidth[8 - i]) << i;

  // Without a sigma of either kind there is nothing to draw.
  const std::string none = folder.File("none.toml");
  // A range is not a sigma: it names the parameter without saying how large its errors are.
  WriteWholeFile(none, goals + "[vary]\nw1 = { range = \"0.2 mm\" }\n");
  std::vector<std::string> c = {"tolerance", description, "--goals", none};
  c.insert(c.end(), common.begin(), common.end());
  const ProcessResult nothing = RunKorvane(folder, c);
  EXPECT_EQ(nothing.status, 2);
  EXPECT_THAT(nothing.err, HasSubstr("no error to draw: give --sigma-width, --sigma-length or --sigma-offset, or a "
                                     "sigma of a parameter in [vary]"));
}

}  // namespace
