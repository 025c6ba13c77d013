/*
 * Checks the convergence study and the point sweep beneath it. One test runs the whole ladder of
 * basis counts on a real filter, one compares two small hand-made responses whose differences can
 * be worked out on paper, and one analyses the same sweep with one worker and with four. The two
 * that run an analysis take their structure from a shared helper, which replaces the sweep in the
 * example file with their own; otherwise the tests share no state.
 */
#include "converge/convergence_study.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analyse_points.h"
#include "model/structure.h"
#include "post/pass_band.h"

using namespace korvane;

namespace {

// The frequencies are given in GHz and stored in Hz, and n intervals make n + 1 points. A failed
// read marks the test as failed but doesn't stop it, so the structure is still returned.
StructureDescription Example(const std::string& name, double startGHz, double stopGHz, int intervals) {
  CollectingMessageSink sink;
  StructureDescription structure;
  EXPECT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/" + name, structure, sink));
  structure.startFrequency = startGHz * 1e9;
  structure.stopFrequency = stopGHz * 1e9;
  structure.intervalCount = intervals;
  return structure;
}

// The seven-cavity filter over its pass band and skirts: every step of the ladder changes |S21|
// less than the step before, the last by less than 0.002 dB; the defaults' step changes the pass
// band and its edges by less than 0.002 dB and 0.03 MHz.
TEST(ConvergenceStudy, LadderConvergesOnTheSevenCavityFilter) {
  CollectingMessageSink sink;
  std::vector<int> told;  // the basis counts of the rungs, as each was told
  const std::optional<ConvergenceStudy> study =
      RunConvergenceStudy(Example("filter7.iv", 9.6, 10.4, 40), ConvergenceTolerance{}, RunControl(), sink,
                          [&](const StepResponse& step, const StepChange* change) {
                            // The count is pushed before the check below, so the first rung is the
                            // one seen with a size of 1; it has no earlier rung to be compared
                            // with, hence its null change.
                            told.push_back(step.counts.basis);
                            EXPECT_EQ(change == nullptr, told.size() == 1);
                          });
  ASSERT_TRUE(study) << sink.messages.front().text;
  EXPECT_TRUE(sink.messages.empty());
  const std::size_t rungs = std::size(kConvergenceLadder);
  ASSERT_EQ(study->steps.size(), rungs);
  ASSERT_EQ(study->changes.size(), rungs - 1);
  EXPECT_EQ(told, (std::vector<int>{16, 32, 64, 100, 150, 200}));
  for (std::size_t i = 1; i < study->changes.size(); ++i) {
    EXPECT_LT(study->changes[i].s21Db, study->changes[i - 1].s21Db) << i;
  }
  EXPECT_LT(study->changes.back().s21Db, 0.002);
  // Entry i compares rung i with rung i + 1, so this is the change from the defaults to the next
  // finer rung.
  const StepChange& fromDefaults = study->changes[kDefaultRung];
  EXPECT_LT(fromDefaults.passBandS21Db, 0.002);
  ASSERT_TRUE(fromDefaults.edges);
  EXPECT_LT(fromDefaults.lowerEdgeMHz, 0.03);
  EXPECT_LT(fromDefaults.upperEdgeMHz, 0.03);
  // A recommendation must exist, and it may not be finer than the defaults.
  ASSERT_GE(study->recommended, 0);
  EXPECT_LE(study->recommended, kDefaultRung);
  // The kernel counts follow the basis up the ladder, per junction.
  for (std::size_t i = 0; i < rungs; ++i) {
    EXPECT_EQ(study->steps[i].counts.basis, kConvergenceLadder[i].basis);
    EXPECT_EQ(study->steps[i].counts.modes, kConvergenceLadder[i].modes);
    EXPECT_GT(study->steps[i].counts.kernel, study->steps[i].kernelLow);
    EXPECT_GT(study->steps[i].kernelLow, study->steps[i].counts.basis);  // every iris is narrower than its guide
  }
  EXPECT_TRUE(study->steps[kDefaultRung].band.found);
}

TEST(ConvergenceStudy, ReflectionZerosDoNotCountAndTolerancesDecide) {
  StepResponse a;
  a.frequencyGHz = {1.0, 2.0, 3.0};
  a.s11Db = {-10.0, -45.0, -10.0};
  a.s21Db = {-1.0, -0.01, -1.0};
  StepResponse b = a;
  b.s11Db = {-10.004, -52.0, -10.0};  // the zero deepens by 7 dB: not counted
  b.s21Db = {-1.0, -0.012, -1.003};
  // The bands are found only after b's curves are edited, because b began as a copy of a.
  a.band = FindPassBand(a.frequencyGHz, a.s21Db, a.s11Db);
  b.band = FindPassBand(b.frequencyGHz, b.s21Db, b.s11Db);
  const StepChange change = CompareSteps(a, b);
  EXPECT_NEAR(change.s11Db, 0.004, 1e-12);
  // The |S21| differences are 0, 0.002 and 0.003 dB, and the largest counts. The pass-band figure
  // is the same, so the point at 3 GHz lies within the band.
  EXPECT_NEAR(change.s21Db, 0.003, 1e-12);
  EXPECT_NEAR(change.passBandS21Db, 0.003, 1e-12);
  EXPECT_TRUE(change.edges);
  EXPECT_TRUE(WithinTolerance(change, ConvergenceTolerance{0.005, 0.03}));
  // 0.0035 lies between the |S21| change of 0.003 and the |S11| change of 0.004, so |S11| alone
  // decides here.
  EXPECT_FALSE(WithinTolerance(change, ConvergenceTolerance{0.0035, 0.03}));  // |S11|
  EXPECT_FALSE(WithinTolerance(change, ConvergenceTolerance{0.002, 0.03}));
}

TEST(PointSweep, AnyNumberOfWorkersGivesTheSameBits) {
  CollectingMessageSink sink;
  RunOptions options;
  options.extended = true;
  options.counts = AnalysisCounts{20, 20000, 10};
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(Example("filter5.iv", 9.0, 11.0, 30), options, sink);
  ASSERT_TRUE(setup);
  const PointFrequencies sweep = PointFrequencies::SweepOf(setup->prepared.structure());
  // Both runs share one setup and one sweep, leaving the number of workers as the sole difference.
  const std::vector<PointResult> one = AnalysePoints(*setup, sweep, RunControl(1));
  const std::vector<PointResult> many = AnalysePoints(*setup, sweep, RunControl(4));
  ASSERT_EQ(one.size(), 31u);
  ASSERT_EQ(many.size(), one.size());
  // Matching by index also requires the results in sweep order, whichever worker finishes first.
  // The comparison is exact, with no tolerance for rounding.
  for (std::size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].frequency, many[i].frequency);
    EXPECT_EQ(one[i].s21.re, many[i].s21.re);
    EXPECT_EQ(one[i].s21.im, many[i].s21.im);
    EXPECT_EQ(one[i].s11.re, many[i].s11.re);
  }
}

}  // namespace
