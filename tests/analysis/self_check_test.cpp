#include "analysis/self_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/analysis_setup.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_workspace.h"
#include "post/pass_band.h"

namespace korvane {
namespace {

StructureDescription ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  StructureDescription structure;
  CollectingMessageSink sink;
  EXPECT_TRUE(ReadStructureText(text.str(), structure, sink));
  return structure;
}

StructureDescription ReadExample(const std::string& name) {
  return ReadFile(std::string(KORVANE_EXAMPLES_DIR) + "/" + name);
}

// The five-resonator example with every iris thickness set to thickness (mm).
StructureDescription WithIrises(StructureDescription structure, double thickness) {
  for (std::size_t i = 1; i + 1 < structure.sectionLength.size(); i += 2) structure.sectionLength[i] = thickness * 1e-3;
  return structure;
}

struct SweptRun {
  SweepDecibels sweep;
  CountsUsed used;
};

SweptRun Analyse(const StructureDescription& structure, const RunOptions& options) {
  CollectingMessageSink sink;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink);
  EXPECT_TRUE(setup.has_value());
  SweptRun run;
  run.used = CountsOf(setup->prepared, *setup->characterisation);
  FrequencyWorkspace workspace(setup->prepared);
  const StructureDescription& s = setup->prepared.structure();
  for (long long n = 0; n <= s.intervalCount; ++n) {
    run.sweep.Add(AnalysePoint(setup->prepared, *setup->characterisation, SweepFrequency(s, n), workspace));
  }
  return run;
}

RunOptions Extended(std::optional<AnalysisCounts> counts) {
  RunOptions options;
  options.extended = true;
  options.counts = counts;
  return options;
}

// How far run is from reference in the estimate's terms: |S21| over the reference's ripple band
// (between its outermost reflection minima) and the shift of the -3 dB edges inside the sweep.
AccuracyEstimate TrueError(const SweepDecibels& run, const SweepDecibels& reference) {
  AccuracyEstimate error;
  const PassBand mine = FindPassBand(run.frequencyGHz, run.s21Db, run.s11Db);
  const PassBand true_ = FindPassBand(reference.frequencyGHz, reference.s21Db, reference.s11Db);
  std::size_t lowest = true_.peak, highest = true_.peak;
  for (std::size_t i = true_.first + 1; i < true_.last; ++i) {
    if (reference.s11Db[i] < reference.s11Db[i - 1] && reference.s11Db[i] <= reference.s11Db[i + 1]) {
      lowest = std::min(lowest, i);
      highest = std::max(highest, i);
    }
  }
  for (std::size_t i = lowest; i <= highest; ++i) {
    error.db = std::max(error.db, std::fabs(run.s21Db[i] - reference.s21Db[i]));
  }
  error.edges = true;
  if (!true_.lowerAtSweepEnd) error.mhz = std::fabs(mine.lowerGHz - true_.lowerGHz) * 1e3;
  if (!true_.upperAtSweepEnd) error.mhz = std::max(error.mhz, std::fabs(mine.upperGHz - true_.upperGHz) * 1e3);
  return error;
}

struct Case {
  const char* name;
  double irisMm;  // 0: the example's own irises
  std::optional<AnalysisCounts> counts;
  // What the run at much higher counts shows: off by more than the target, within it, or either (a
  // case whose convergence the analysis may improve).
  enum { kUnderResolved, kResolved, kEither } expected;
};

class SelfCheckAgainstHighCounts : public testing::TestWithParam<Case> {};

// A run the self-check reports within target is within target of a run at much higher counts, and its
// edge figure is never below the edges' true shift: an under-resolved run (thin irises at low counts)
// gets the warning, well-resolved ones report small figures.
TEST_P(SelfCheckAgainstHighCounts, NeverReportsLessThanTheTrueError) {
  const Case& c = GetParam();
  StructureDescription structure = ReadExample("filter5.iv");
  if (c.irisMm > 0.0) structure = WithIrises(structure, c.irisMm);
  const SweptRun run = Analyse(structure, Extended(c.counts));
  const SweptRun truth = Analyse(structure, Extended(AnalysisCounts{400, kExtendedKernelLimit, 64}));
  const std::optional<SelfCheck> check = RunSelfCheck(structure, Extended(c.counts), run.used, run.sweep, 0);
  ASSERT_TRUE(check.has_value());
  const AccuracyEstimate error = TrueError(run.sweep, truth.sweep);
  SCOPED_TRACE(std::string(c.name) + ": estimate " + AccuracyText(check->estimate) + ", true error " +
               AccuracyText(error));
  EXPECT_TRUE(check->extendedRun);
  // Within target by the estimate means within target in truth; the edge figure bounds the true shift.
  EXPECT_GE(std::max(check->estimate.db, kExtendedAccuracyTarget.db), error.db);
  EXPECT_GE(check->estimate.mhz, error.mhz);
  const bool off = !WithinTarget(error, kExtendedAccuracyTarget);
  if (c.expected != Case::kEither) {
    EXPECT_EQ(off, c.expected == Case::kUnderResolved);
  }
  if (off) {
    EXPECT_FALSE(WithinTarget(check->estimate, kExtendedAccuracyTarget));
    EXPECT_NE(SelfCheckAdvice(*check).find("korvane converge"), std::string::npos);
  } else if (c.expected == Case::kResolved) {
    EXPECT_TRUE(WithinTarget(check->estimate, kExtendedAccuracyTarget));
    EXPECT_EQ(SelfCheckAdvice(*check), "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SelfCheckAgainstHighCounts,
    testing::Values(Case{"16/8", 0.0, AnalysisCounts{16, kExtendedKernelLimit, 8}, Case::kResolved},
                    Case{"32/12", 0.0, AnalysisCounts{32, kExtendedKernelLimit, 12}, Case::kResolved},
                    Case{"defaults", 0.0, std::nullopt, Case::kResolved},
                    Case{"thin irises at 32/12", 0.1, AnalysisCounts{32, kExtendedKernelLimit, 12},
                         Case::kUnderResolved},
                    Case{"0.05 mm irises at the defaults", 0.05, std::nullopt, Case::kEither}));

// The default path is checked against the extended analysis: its note appears for a file that is
// far off at its own counts and not for one within the note's level.
TEST(SelfCheckDefaultPath, NoteOnlyWhenFarOff) {
  const std::string small = std::string(KORVANE_TEST_DATA_DIR) + "/cli/small.iv";
  for (const auto& [file, far] :
       {std::pair{std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv", true},
        std::pair{std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", true}, std::pair{small, false}}) {
    const StructureDescription structure = ReadFile(file);
    const SweptRun run = Analyse(structure, RunOptions{});
    const std::optional<SelfCheck> check = RunSelfCheck(structure, RunOptions{}, run.used, run.sweep, 0);
    ASSERT_TRUE(check.has_value());
    EXPECT_FALSE(check->extendedRun);
    const std::string advice = SelfCheckAdvice(*check);
    EXPECT_EQ(far, advice.rfind("at the file's counts the pass band may be off by ", 0) == 0) << file << ": " << advice;
    if (far) {
      EXPECT_NE(advice.find("--extended reaches"), std::string::npos);
    }
  }
}

TEST(SensitivePoints, EdgesRippleAndStopBand) {
  const SweptRun run = Analyse(ReadExample("filter5.iv"), RunOptions{});
  const std::vector<CheckedPoint> points = SensitivePoints(run.sweep);
  int edges = 0, stop = 0;
  for (const CheckedPoint& p : points) {
    if (p.kind == CheckedKind::Edge) {
      ++edges;
      EXPECT_NEAR(run.sweep.s21Db[p.index], kPassBandLevelDb, 3.0);
      EXPECT_NE(p.slopeDbPerMHz, 0.0);
    }
    if (p.kind == CheckedKind::StopBand) ++stop;
  }
  EXPECT_EQ(edges, 2);
  EXPECT_EQ(stop, 1);
  EXPECT_LE(points.size(), 5u);
  EXPECT_TRUE(SensitivePoints(SweepDecibels{}).empty());
}

}  // namespace
}  // namespace korvane
