// The sample run, the table and its merge, and the report, with a stand-in for the analysis: a
// response computed from the sample's dimensions, so that these tests need no electromagnetics.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>

#include "goals/goals_reader.h"
#include "support/test_support.h"
#include "tolerance/sample_table.h"
#include "tolerance/tolerance_report.h"
#include "tolerance/tolerance_run.h"

namespace {

using korvane::StructureDescription;

using korvane::Goals;
using korvane::PerturbationPlan;
using korvane::SampleRecord;
using testing::HasSubstr;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

struct Fixture {
  StructureDescription nominal;
  Goals goals;
  PerturbationPlan plan;
};

// The three-cavity example, widths and lengths perturbed by 20 um, and two goals on a made-up response:
// "s11" is the first iris's width error in um minus 20, "s21" minus the third length's error in um.
Fixture MakeFixture() {
  Fixture f;
  korvane::CollectingMessageSink sink;
  EXPECT_TRUE(korvane::ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", f.nominal, sink));
  f.goals = *korvane::ParseGoalsText(
                 "[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = -10\n"
                 "[[goal]]\nquantity = \"s21_db\"\nfrom_ghz = 9\nto_ghz = 9.5\nat_least = -30\n",
                 "g.toml")
                 .goals;
  korvane::ErrorSettings settings;
  // The tests below spell this seed out, in the report's "seed 31" and in the fingerprint text
  // that a merge case edits, so a change here must be made there too.
  settings.seed = 31;
  settings.sigmaWidthMm = 0.02;
  settings.sigmaLengthMm = 0.02;
  std::vector<std::string> notes;
  // A null vary perturbs both dimensions of sections 1 to 7: 14 errors per sample, which with the
  // sample number, the pass mark and two goals make the table's 18 columns.
  f.plan = korvane::PlanPerturbations(f.nominal, settings, nullptr, notes);
  return f;
}

korvane::SampleAnalysis StandIn(const StructureDescription& nominal, const StructureDescription& sample) {
  korvane::SampleAnalysis analysis;
  analysis.analysed = true;
  const double widthError = (sample.sectionWidth[1] - nominal.sectionWidth[1]) * 1e6;
  const double lengthError = (sample.sectionLength[3] - nominal.sectionLength[3]) * 1e6;
  // One value per goal, in the order of the goals. Goal 1 (at most -10) is met up to a width error
  // of 10 um: 12 um gives 12 - 20 = -8 and misses. Goal 2 (at least -30) is met up to a length
  // error of 30 um: 35 um gives -35 and misses.
  analysis.worst = {widthError - 20.0, -lengthError};
  // 45 um is 2.25 sigma, so roughly one sample in a hundred is refused, and the tests of larger
  // runs also cover samples without a result.
  if (widthError > 45.0) {  // the far tail: refused, as a geometry error would be
    analysis.analysed = false;
    analysis.message = "geometry";
  }
  return analysis;
}

// The records of a run of the stand-in, rebuilt from its outcomes.
struct StandInRun {
  std::vector<SampleRecord> records;
  bool interrupted = false;
};

StandInRun RunStandIn(const Fixture& f, korvane::SampleRange range, int jobs) {
  korvane::SampleRunOptions options;
  options.control = korvane::RunControl(jobs);
  // The callback may run on several workers at once; it only reads f and returns a value of its
  // own, so it needs no lock.
  const korvane::SampleRunResult result = korvane::RunSamples(
      f.nominal, f.plan, range, f.goals.goals.size(),
      [&](const StructureDescription& s) { return StandIn(f.nominal, s); }, options);
  return {result.outcomes.Records(f.plan), result.interrupted};
}

// The outcomes of records, over samples 1 .. samples.
korvane::SampleOutcomes Outcomes(const Fixture& f, const std::vector<SampleRecord>& records, long long samples) {
  // Sized for the whole run and not for the records given, so a sample without a record counts as
  // not done; the report of an interrupted run relies on that.
  korvane::SampleOutcomes outcomes({1, samples}, f.goals.goals.size());
  for (const SampleRecord& record : records) outcomes.Set(record);
  return outcomes;
}

// The fingerprint of the fixture's run.
korvane::RunFingerprint Fingerprint(const Fixture& f, long long samples) {
  korvane::FingerprintInputs inputs;
  inputs.structureSha256 = std::string(64, 'a');
  inputs.goalsSha256 = std::string(64, 'b');
  inputs.samples = samples;
  inputs.settings = f.plan.settings;
  return korvane::MakeRunFingerprint(inputs);
}

std::string Report(const Fixture& f, const std::vector<SampleRecord>& records, long long samples,
                   bool interrupted = false) {
  const korvane::SampleOutcomes outcomes = Outcomes(f, records, samples);
  korvane::ToleranceReportInput input;
  input.structureName = "filter3.iv";
  input.goalsName = "g.toml";
  input.goals = &f.goals;
  input.plan = &f.plan;
  input.samples = samples;
  // What StandIn gives for zero errors: 0 - 20 = -20 and -0 = 0. Both goals are met, which the
  // report states for the nominal structure.
  input.nominalWorst = std::vector<double>{-20.0, 0.0};
  input.outcomes = &outcomes;
  input.interrupted = interrupted;
  return korvane::ToleranceReportText(input);
}

// Compares the doubles exactly, with no tolerance, and in order: however a run is split, it must
// give equal values.
bool SameRecords(const std::vector<SampleRecord>& a, const std::vector<SampleRecord>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].sample != b[i].sample || a[i].analysed != b[i].analysed || a[i].errors != b[i].errors ||
        a[i].worst != b[i].worst) {
      return false;
    }
  }
  return true;
}

// Replaces the first occurrence of from in text.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  // When from is not found, the assertion fails the test but returns from this function alone:
  // text stays unchanged and the caller goes on.
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Line n (from 1) of text, without its line break.
std::string Line(const std::string& text, int n) {
  // text must have at least n - 1 line breaks, for a failed search gives npos + 1 = 0 and starts
  // again at the first line. The last line may lack its break: the count then runs past the end of
  // text, where substr stops.
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

TEST(SampleRun, TheSameRecordsForAnyNumberOfWorkersAndForShards) {
  const Fixture f = MakeFixture();
  const StandInRun one = RunStandIn(f, {1, 300}, 1);
  ASSERT_EQ(one.records.size(), 300u);
  EXPECT_FALSE(one.interrupted);
  // The worker count must not show in the result: errors depend on the sample number, and records
  // come back in sample order, whichever worker finished first.
  for (const int jobs : {2, 5, 0}) EXPECT_TRUE(SameRecords(RunStandIn(f, {1, 300}, jobs).records, one.records)) << jobs;
  std::vector<SampleRecord> shards;
  for (long long i = 1; i <= 3; ++i) {
    const StandInRun part = RunStandIn(f, korvane::ShardSamples(300, {i, 3}), 4);
    // Shards are consecutive blocks of samples, so appending them in shard order gives the order
    // of the single run.
    shards.insert(shards.end(), part.records.begin(), part.records.end());
  }
  EXPECT_TRUE(SameRecords(shards, one.records));
  EXPECT_EQ(Report(f, shards, 300), Report(f, one.records, 300));
}

TEST(SampleRun, AStopLeavesTheSamplesDoneAndSaysSo) {
  const Fixture f = MakeFixture();
  std::atomic<bool> stop{false};
  std::atomic<long long> done{0};
  korvane::SampleRunOptions options;
  options.control = korvane::RunControl(3, &stop);
  options.doneCount = &done;
  const korvane::SampleRunResult run = korvane::RunSamples(
      f.nominal, f.plan, {1, 1000}, f.goals.goals.size(),
      [&](const StructureDescription& s) {
        // Once 40 samples are done, the next call asks for the stop. Samples already under way may
        // still finish, so the final count can vary from run to run; the test checks bounds, not a
        // number.
        if (done.load() >= 40) stop = true;
        return StandIn(f.nominal, s);
      },
      options);
  const StandInRun result{run.outcomes.Records(f.plan), run.interrupted};
  EXPECT_TRUE(result.interrupted);
  EXPECT_GE(result.records.size(), 40u);
  EXPECT_LT(result.records.size(), 1000u);
  EXPECT_EQ(static_cast<long long>(result.records.size()), done.load());
  // Gaps are allowed, since workers may stop at different places; the order must still ascend.
  for (std::size_t i = 1; i < result.records.size(); ++i) {
    EXPECT_LT(result.records[i - 1].sample, result.records[i].sample);
  }
  const std::string report = Report(f, result.records, 1000, true);
  EXPECT_THAT(report, HasSubstr("INTERRUPTED: " + std::to_string(result.records.size()) +
                                " of 1000 samples done; the figures below are over those"));
}

TEST(SampleReport, YieldDistributionAndSensitivity) {
  const Fixture f = MakeFixture();
  const std::vector<SampleRecord> records = RunStandIn(f, {1, 2000}, 0).records;
  const std::string report = Report(f, records, 2000);
  long long met = 0, failed = 0;
  for (const SampleRecord& record : records) {
    met += korvane::SampleMeetsGoals(f.goals, record);
    failed += !record.analysed;
  }
  // The first goal fails beyond a width error of 10 um (half a sigma): 31 % of the samples; the second
  // beyond a length error of 30 um (1.5 sigma): 7 %. About 64 % meet both.
  EXPECT_GT(met, 900);
  // About 0.69 * 0.93 * 2000 = 1280 samples are expected to pass. The fixed seed gives the same
  // count on each run, but another seed or other sigmas may need other bounds.
  EXPECT_LT(met, 1300);
  EXPECT_THAT(report, HasSubstr("samples: 2000, seed 31\n"));
  EXPECT_THAT(report, HasSubstr("errors: normal, truncated at 3 sigma; 0.02 mm on widths, 0.02 mm on lengths\n"));
  EXPECT_THAT(report, HasSubstr("perturbed: 14 dimensions (widths of sections 1 2 3 4 5 6 7; lengths of sections "
                                "1 2 3 4 5 6 7)\n"));
  EXPECT_THAT(report, HasSubstr("  " + std::to_string(met) + " of 2000 samples meet every goal"));
  if (failed > 0) {
    EXPECT_THAT(report, HasSubstr(std::to_string(failed) + " could not be analysed"));
  }
  EXPECT_THAT(report, HasSubstr("the nominal structure meets every goal"));
  // The two dimensions the stand-in depends on lead the ranking.
  const std::size_t width1 = report.find("width 1 ");
  const std::size_t length3 = report.find("length 3 ");
  // The row of rank 3 marks where the two leaders end. A missing "length 3" fails the comparison
  // below too, since npos is the largest value of its type.
  const std::size_t others = report.find("     3  ");
  ASSERT_NE(width1, std::string::npos);
  EXPECT_LT(width1, others);
  EXPECT_LT(length3, others);
  EXPECT_THAT(report, HasSubstr("     1  width 1"));
}

TEST(SampleReport, AllOrNothingYields) {
  const Fixture f = MakeFixture();
  std::vector<SampleRecord> records(40);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].sample = static_cast<long long>(i + 1);
    records[i].analysed = true;
    records[i].errors = korvane::DrawErrors(f.plan, i + 1);
    records[i].worst = {-20.0, 0.0};
  }
  // With all 40 passing, the Wilson lower limit is 40 / (40 + 1.96^2) = 0.912; with none passing,
  // the upper limit is 3.84 / 43.84 = 0.088. A perfect count still leaves an interval of some
  // width.
  EXPECT_THAT(Report(f, records, 40), HasSubstr("yield: 100.0 % (95 % confidence 91.2 % to 100.0 %)\n"));
  // -5 misses goal 1 while goal 2 is still met: one missed goal fails the sample.
  for (SampleRecord& record : records) record.worst = {-5.0, 0.0};
  EXPECT_THAT(Report(f, records, 40), HasSubstr("yield: 0.0 % (95 % confidence 0.0 % to 8.8 %)\n"));
}

TEST(SampleTable, WritesRowsThatMergeBackToTheSameReport) {
  const Fixture f = MakeFixture();
  TemporaryFolder folder;
  const std::vector<SampleRecord> all = RunStandIn(f, {1, 100}, 0).records;
  std::vector<std::string> parts;
  for (long long i = 1; i <= 3; ++i) {
    const korvane::SampleRange range = korvane::ShardSamples(100, {i, 3});
    // Covers just this shard's samples under their numbers in the whole run; all starts at sample
    // 1, hence the index k - 1.
    korvane::SampleOutcomes part(range, f.goals.goals.size());
    for (long long k = range.first; k <= range.last; ++k) part.Set(all[static_cast<std::size_t>(k - 1)]);
    parts.push_back(folder.File("part" + std::to_string(i) + ".csv"));
    std::string error;
    // The fingerprint describes the whole run of 100 samples in all three parts, and only the
    // shard differs, so the merge can tell that they belong together.
    ASSERT_TRUE(korvane::WriteSampleTable(parts.back(), korvane::FingerprintLine(Fingerprint(f, 100), {i, 3}), f.plan,
                                          f.goals, part, error))
        << error;
  }
  const std::string first = ReadWholeFile(parts[0]);
  EXPECT_EQ(Line(first, 1), korvane::FingerprintText(Fingerprint(f, 100)) + "; shard 1/3");
  EXPECT_EQ(Line(first, 2),
            "sample,pass,width_1_mm,length_1_mm,width_2_mm,length_2_mm,width_3_mm,length_3_mm,width_4_mm,"
            "length_4_mm,width_5_mm,length_5_mm,width_6_mm,length_6_mm,width_7_mm,length_7_mm,goal_1_s11_db,"
            "goal_2_s21_db");
  // In any order, the parts merge into the run.
  const korvane::MergedTables merged =
      korvane::MergeSampleTables({parts[2], parts[0], parts[1]}, 100, f.plan, f.goals, Fingerprint(f, 100));
  ASSERT_TRUE(merged.problems.empty()) << merged.problems[0];
  // The comparison is exact, so values must survive being written as text and read back.
  EXPECT_TRUE(SameRecords(merged.outcomes.Records(f.plan), all));
  EXPECT_EQ(Report(f, merged.outcomes.Records(f.plan), 100), Report(f, all, 100));
}

// A merge of the parts after change did to them, and the problem it must name.
struct MergeCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  std::function<void(std::vector<std::string>& texts)> change;
  const char* problem;
};

// GoogleTest finds this by the argument's type and prints the name; otherwise it would dump the
// object's bytes.
void PrintTo(const MergeCase& merge, std::ostream* out) { *out << merge.name; }

class SampleTableMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(SampleTableMerge, NamesWhatIsWrong) {
  const Fixture f = MakeFixture();
  TemporaryFolder folder;
  const std::vector<SampleRecord> all = RunStandIn(f, {1, 30}, 0).records;
  std::vector<std::string> texts;
  for (long long i = 1; i <= 3; ++i) {
    const korvane::SampleRange range = korvane::ShardSamples(30, {i, 3});
    std::string text = korvane::FingerprintLine(Fingerprint(f, 30), {i, 3}) + "\n" +
                       korvane::SampleTableHeader(f.plan, f.goals) + "\n";
    for (long long k = range.first; k <= range.last; ++k) {
      text += korvane::SampleTableRow(f.goals, all[static_cast<std::size_t>(k - 1)]) + "\n";
    }
    texts.push_back(text);
  }
  GetParam().change(texts);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Files are named by position after the change, so a case that appends a text also gets
    // part4.csv, and one that drops a text writes one file fewer.
    paths.push_back(folder.File("part" + std::to_string(i + 1) + ".csv"));
    WriteWholeFile(paths.back(), texts[i]);
  }
  const korvane::MergedTables merged = korvane::MergeSampleTables(paths, 30, f.plan, f.goals, Fingerprint(f, 30));
  ASSERT_FALSE(merged.problems.empty());
  // One problem voids the whole merge: the rows of the unchanged parts are dropped too.
  EXPECT_EQ(merged.outcomes.DoneCount(), 0);
  // One change can raise several problems, so they are joined and the expected one may stand
  // anywhere among them.
  std::string all_problems;
  for (const std::string& problem : merged.problems) all_problems += problem + "\n";
  EXPECT_THAT(all_problems, HasSubstr(GetParam().problem));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleTableMerge,
    testing::Values(
        MergeCase{"MissingPart", [](std::vector<std::string>& t) { t.pop_back(); },
                  "samples 21 to 30 of 30 are in no part"},
        MergeCase{"MissingRow", [](std::vector<std::string>& t) { Replace(t[1], Line(t[1], 4) + "\n", ""); },
                  "sample 12 of 30 is in no part"},
        MergeCase{"RepeatedPart", [](std::vector<std::string>& t) { t.push_back(t[1]); },
                  "sample 11 appears more than once: "},
        MergeCase{"RepeatedRowNamesBothPlaces", [](std::vector<std::string>& t) { t[0] += Line(t[0], 3) + "\n"; },
                  "sample 1 appears more than once: "},
        MergeCase{"OtherColumns", [](std::vector<std::string>& t) { Replace(t[1], "goal_2_s21_db", "goal_2_s11_db"); },
                  "part2.csv: line 2: the columns are not those of this run's table"},
        MergeCase{"OtherSeed",
                  [](std::vector<std::string>& t) {
                    const std::string row = Line(t[0], 5);
                    // Start of the third field, the error of width 1, which follows the sample
                    // number and the pass mark.
                    const std::size_t third = row.find(',', row.find(',') + 1) + 1;
                    std::string changed = row;
                    // 0.5 mm is far beyond the cut at 3 sigma = 0.06 mm, so it cannot equal a
                    // drawn error.
                    changed.replace(third, row.find(',', third) - third, "0.5");
                    Replace(t[0], row, changed);
                  },
                  "part1.csv: line 5: the errors of sample 3 are not those that this run's seed and sigmas give"},
        MergeCase{"PassContradictsTheValues",
                  [](std::vector<std::string>& t) {
                    for (int n = 3;; ++n) {
                      const std::string row = Line(t[0], n);
                      if (row.rfind(",,") != std::string::npos) continue;  // not analysed
                      std::string changed = row;
                      const std::size_t comma = row.find(',');
                      changed[comma + 1] = row[comma + 1] == '1' ? '0' : '1';
                      Replace(t[0], row, changed);
                      return;
                    }
                  },
                  "does not agree with its goal values"},
        MergeCase{"SampleOutsideTheRun", [](std::vector<std::string>& t) { Replace(t[2], "\n30,", "\n31,"); },
                  "'31' is not a sample number of this run (1 to 30)"},
        MergeCase{"NotANumber",
                  [](std::vector<std::string>& t) {
                    const std::string row = Line(t[1], 3);
                    // Swaps what follows the last comma, the value of goal 2. Many number parsers
                    // accept "nan", so the merge has to refuse it explicitly.
                    Replace(t[1], row, row.substr(0, row.rfind(',') + 1) + "nan");
                  },
                  "the worst value of goal 2, 'nan', is not a number"},
        MergeCase{"ShortRow", [](std::vector<std::string>& t) { t[0] += "5,1\n"; },
                  "2 fields, where this run's table has 18"},
        MergeCase{"EmptyFile", [](std::vector<std::string>& t) { t[0].clear(); },
                  "part1.csv: the table is empty (not even its header)"},
        MergeCase{"CutLastLine", [](std::vector<std::string>& t) { t[1].pop_back(); },
                  "part2.csv: line 12: the last line has no line end: the table was cut short"},
        MergeCase{"NoFingerprint", [](std::vector<std::string>& t) { t[1].erase(0, t[1].find('\n') + 1); },
                  "part2.csv: line 1: the first line is not the fingerprint line of a korvane tolerance table"},
        MergeCase{"OtherStructure", [](std::vector<std::string>& t) { Replace(t[2], "structure sha256 a", "structure sha256 c"); },
                  "part3.csv: it was made from another structure file"},
        MergeCase{"OtherSeedInTheFingerprint", [](std::vector<std::string>& t) { Replace(t[0], "; seed 31;", "; seed 32;"); },
                  "part1.csv: it was made with another seed (32; this run's: 31)"},
        MergeCase{"OtherShardCount", [](std::vector<std::string>& t) { Replace(t[2], "shard 3/3", "shard 3/4"); },
                  "part3.csv: it is shard 3 of 4, where "},
        MergeCase{"RowOutsideItsShard", [](std::vector<std::string>& t) { Replace(t[1], "shard 2/3", "shard 1/3"); },
                  "part2.csv: line 3: sample 11 is not one of its shard's samples (1 to 10)"}),
    [](const testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

TEST(SampleTable, AMissingFileIsNamed) {
  const Fixture f = MakeFixture();
  const korvane::MergedTables merged =
      korvane::MergeSampleTables({"/nonexistent/part.csv"}, 3, f.plan, f.goals, Fingerprint(f, 3));
  // The unreadable file contributes no samples, so they are reported missing as well: two
  // problems, the file first.
  ASSERT_EQ(merged.problems.size(), 2u);
  EXPECT_EQ(merged.problems[0], "/nonexistent/part.csv: cannot read the table");
  EXPECT_EQ(merged.problems[1], "samples 1 to 3 of 3 are in no part");
}

}  // namespace
