// Synthesis and equiripple optimisation on idealised irises: the method without the analysis.
#include "design/equiripple_optimisation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "design/band_measures.h"
#include "design/filter_design.h"
#include "idealised_irises.h"

namespace {

using namespace korvane::design;

FilterRequirements Wr90(int order, double fractionalBandwidth) {
  FilterRequirements requirements;
  requirements.guide = {22.86, 10.16};
  requirements.order = order;
  requirements.lowerEdgeHz = 10e9 * (1.0 - 0.5 * fractionalBandwidth);
  requirements.upperEdgeHz = 10e9 * (1.0 + 0.5 * fractionalBandwidth);
  requirements.returnLossDb = 20.0;
  requirements.irisThicknessMm = 0.0;
  return requirements;
}

// The response of geometry on a sweep of 3 band widths with 1200 intervals, measured at 20 dB.
BandMeasures Measure(const FilterRequirements& requirements, const FilterGeometry& geometry) {
  // The sweep starts one band width below the lower edge, so i = 400 falls on the lower edge and i
  // = 800 on the upper one, leaving a full band width on either side for finding where the
  // response crosses the level.
  const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
  SampledResponse sampled;
  for (int i = 0; i <= 1200; ++i)
    sampled.frequencyHz.push_back(requirements.lowerEdgeHz - width + 3 * width * i / 1200);
  std::vector<PointResponse> response;
  std::string error;
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(design_testing::IdealisedIrisResponse(geometry, sampled.frequencyHz, response, error));
  for (const PointResponse& point : response) {
    sampled.s11Db.push_back(20 * std::log10(std::abs(point.s11)));
    sampled.s21Db.push_back(20 * std::log10(std::abs(point.s21)));
  }
  return MeasureBand(sampled, requirements.returnLossDb, requirements.lowerEdgeHz, requirements.upperEdgeHz);
}

TEST(EquirippleOptimisation, ReachesTheRequirementsFromTheSynthesis) {
  for (int order : {3, 5, 7}) {
    for (double bandwidth : {0.02, 0.05}) {
      const FilterRequirements requirements = Wr90(order, bandwidth);
      DesignOutcome outcome;
      std::string error;
      // The optimiser's own digits: what it reaches, before the machining grid moves the dimensions.
      EquirippleSettings settings;
      settings.gridMm = 0.0;
      ASSERT_TRUE(DesignFilter(requirements, 1.0, design_testing::IdealisedIrisResponse, settings, {}, outcome, error))
          << error;
      const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
      // The synthesis alone, its band corrected on the response: near the edges, not yet equiripple.
      EXPECT_NEAR(outcome.synthesised.levelBandLowHz, requirements.lowerEdgeHz, 0.01 * width);
      EXPECT_NEAR(outcome.synthesised.levelBandHighHz, requirements.upperEdgeHz, 0.01 * width);
      EXPECT_GT(outcome.synthesised.worstReturnLossDb, 12.0);
      // The optimisation: equiripple at 20 dB with the edges on the band.
      ASSERT_TRUE(outcome.optimised);
      EXPECT_EQ(outcome.optimisation.outcome, LocalSearchOutcome::kStopCostReached) << order << " " << bandwidth;
      EXPECT_LE(outcome.optimisation.cost, (order + 1) * 0.03 * 0.03);
      EXPECT_GE(outcome.final.worstReturnLossDb, 19.9);
      EXPECT_NEAR(outcome.final.levelBandLowHz, requirements.lowerEdgeHz, 0.002 * width);
      EXPECT_NEAR(outcome.final.levelBandHighHz, requirements.upperEdgeHz, 0.002 * width);
      // The measure on the design's own sweep agrees with the one on a finer sweep.
      const BandMeasures fine = Measure(requirements, outcome.geometry);
      EXPECT_NEAR(fine.worstReturnLossDb, outcome.final.worstReturnLossDb, 0.05);
      EXPECT_FALSE(outcome.interrupted);
    }
  }
}

// The interruption callback counts its own calls: the first 20 return false and the 21st returns
// true. With the callback asked at least once per evaluation, no more than 21 evaluations can have
// run.
TEST(EquirippleOptimisation, InterruptionKeepsTheBestDimensionsSoFar) {
  const FilterRequirements requirements = Wr90(5, 0.05);
  int asked = 0;
  DesignOutcome outcome;
  std::string error;
  ASSERT_TRUE(DesignFilter(
      requirements, 1.0, design_testing::IdealisedIrisResponse, EquirippleSettings{}, [&] { return ++asked > 20; },
      outcome, error));
  EXPECT_TRUE(outcome.interrupted);
  EXPECT_EQ(outcome.optimisation.outcome, LocalSearchOutcome::kInterrupted);
  // An interrupted search may not hand back anything worse than the dimensions it started from.
  EXPECT_LE(outcome.optimisation.cost, outcome.optimisation.startCost);
  EXPECT_LE(outcome.optimisation.evaluations, 21);
}

}  // namespace
