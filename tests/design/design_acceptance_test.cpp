// The design on KORVANE's own analysis: a three-pole filter in WR-90 meets its acceptance figures at
// the design's default counts, and the synthesised inverter of an iris is what that iris analysed
// alone gives, on either path.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>
#include <string>

#include "runs/analysis_run.h"
#include "analysis/progress_observer.h"
#include "design/filter_analysis.h"
#include "design/filter_design.h"
#include "support/test_support.h"

namespace {

using namespace korvane::design;

// The design's default counts: the extended path at its defaults.
const DesignCounts kCounts = ExtendedDefaultCounts();

FilterRequirements ThreePole(double fractionalBandwidth) {
  FilterRequirements requirements;
  requirements.guide = {22.86, 10.16};
  requirements.order = 3;
  requirements.lowerEdgeHz = 10e9 * (1.0 - 0.5 * fractionalBandwidth);
  requirements.upperEdgeHz = 10e9 * (1.0 + 0.5 * fractionalBandwidth);
  requirements.returnLossDb = 20.0;
  requirements.irisThicknessMm = 2.0;
  return requirements;
}

TEST(DesignAcceptance, ThreePoleInWR90MeetsTheFiguresAfterSynthesisAndAfterOptimisation) {
  const FilterAnalyser analyser(kCounts);
  for (double bandwidth : {0.02, 0.05}) {
    const FilterRequirements requirements = ThreePole(bandwidth);
    DesignOutcome outcome;
    std::string error;
    ASSERT_TRUE(DesignFilter(requirements, analyser.AirPermittivity(), analyser.AsResponseFunction(),
                             EquirippleSettings{}, {}, outcome, error))
        << error;
    const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
    const double centre = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);

    const ResponseSummary& synthesised = outcome.synthesised;
    ASSERT_TRUE(synthesised.levelBandFound);
    EXPECT_NEAR(0.5 * (synthesised.levelBandLowHz + synthesised.levelBandHighHz), centre, 0.005 * centre);
    EXPECT_NEAR(synthesised.levelBandHighHz - synthesised.levelBandLowHz, width, 0.15 * width);
    EXPECT_GT(synthesised.worstReturnLossDb, 12.0);

    const ResponseSummary& optimised = outcome.final;
    ASSERT_TRUE(optimised.levelBandFound);
    EXPECT_GE(optimised.worstReturnLossDb, 19.8) << bandwidth;
    EXPECT_NEAR(optimised.levelBandLowHz, requirements.lowerEdgeHz, 0.002 * width) << bandwidth;
    EXPECT_NEAR(optimised.levelBandHighHz, requirements.upperEdgeHz, 0.002 * width) << bandwidth;
    // Symmetric, as written.
    const FilterGeometry& g = outcome.geometry;
    EXPECT_EQ(g.irisWidthMm.front(), g.irisWidthMm.back());
    EXPECT_EQ(g.cavityLengthMm.front(), g.cavityLengthMm.back());
  }
}

// Reads the first data line of a results file: frequency (GHz), |S11| (dB), |S12| (dB), phase (rad).
void FirstResultsLine(const std::string& text, double (&fields)[4]) {
  std::istringstream in(text);
  std::string line;
  for (int i = 0; i < 5 && std::getline(in, line);) ++i;
  in >> fields[0] >> fields[1] >> fields[2] >> fields[3];
}

TEST(DesignAcceptance, SynthesisedInverterIsWhatTheIrisAloneGivesInAResultsFile) {
  DesignCounts extended = ExtendedDefaultCounts();
  extended.kernel = extended.basis;  // what the file holds; the extended analysis chooses its own
  for (const DesignCounts& counts : {extended, DesignCounts{44, 599, 17, false}}) {
    const FilterAnalyser analyser(counts);
    const FilterRequirements requirements = ThreePole(0.05);
    SynthesisResult synthesis;
    std::string error;
    ASSERT_TRUE(
        SynthesiseFilter(requirements, analyser.AirPermittivity(), analyser.AsResponseFunction(), synthesis, error))
        << error;
    testing_support::TemporaryFolder folder;
    for (int j : {0, 1}) {
      // The iris alone between guides of length 0, swept at the centre frequency only, analysed as any
      // structure file is with the design's run options: its results file gives |S11| and the phase
      // of S21 at the iris's faces.
      FilterGeometry iris = synthesis.geometry;
      iris.feedLengthMm = 0.0;
      iris.irisWidthMm = {synthesis.geometry.irisWidthMm[j]};
      iris.cavityLengthMm.clear();
      DesignFileSettings settings;
      settings.title[0] = "one iris";
      settings.counts = counts;
      settings.sweepStartHz = settings.sweepStopHz = synthesis.band.centreFrequency;
      settings.intervalCount = 0;
      const std::string structure = folder.File("iris.iv"), results = folder.File("iris.spv");
      testing_support::WriteWholeFile(structure, FormatFilterStructure(iris, settings));
      korvane::NoProgress progress;
      korvane::CollectingMessageSink sink;
      ASSERT_EQ(korvane::AnalyseStructure(structure, results, progress, sink, nullptr, {}, RunOptionsFor(counts)), 1)
          << counts.extended;
      double fields[4];
      FirstResultsLine(testing_support::ReadWholeFile(results), fields);
      const double s11 = std::pow(10.0, fields[1] / 20.0);
      const double inverter = std::sqrt((1.0 - s11) / (1.0 + s11));
      EXPECT_NEAR(inverter, synthesis.inverters[j], 1e-6 * synthesis.inverters[j]) << j << counts.extended;
      EXPECT_NEAR(inverter, synthesis.irises[j].inverter, 1e-9) << j << counts.extended;
      // A lossless symmetric two-port: S21 is a quarter turn from S11, whose angle is pi + phi.
      const double turn = std::remainder(fields[3] - synthesis.irises[j].phase, 2.0 * M_PI);
      EXPECT_NEAR(std::fabs(turn), 0.5 * M_PI, 1e-9) << j << counts.extended;
      // Power balance of what the file holds.
      EXPECT_NEAR(s11 * s11 + std::pow(10.0, fields[2] / 10.0), 1.0, 1e-9) << j << counts.extended;
    }
  }
}

}  // namespace
