// Synthesis and equiripple optimisation on idealised irises: the method without the analysis.
#include "design/equiripple_optimisation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "design/band_measures.h"
#include "design/filter_synthesis.h"
#include "idealised_irises.h"

namespace {

using namespace korvane::design;

FilterSpecification Wr90(int order, double fractionalBandwidth) {
  FilterSpecification specification;
  specification.guide = {22.86, 10.16};
  specification.order = order;
  specification.lowerEdgeHz = 10e9 * (1.0 - 0.5 * fractionalBandwidth);
  specification.upperEdgeHz = 10e9 * (1.0 + 0.5 * fractionalBandwidth);
  specification.returnLossDb = 20.0;
  specification.irisThicknessMm = 0.0;
  return specification;
}

// The response of geometry on a sweep of 3 band widths with 1200 intervals, measured at 20 dB.
BandMeasures Measure(const FilterSpecification& specification, const FilterGeometry& geometry) {
  const double width = specification.upperEdgeHz - specification.lowerEdgeHz;
  SampledResponse sampled;
  for (int i = 0; i <= 1200; ++i)
    sampled.frequencyHz.push_back(specification.lowerEdgeHz - width + 3 * width * i / 1200);
  std::vector<PointResponse> response;
  std::string error;
  EXPECT_TRUE(design_testing::IdealisedIrisResponse(geometry, sampled.frequencyHz, response, error));
  for (const PointResponse& point : response) {
    sampled.s11Db.push_back(20 * std::log10(std::abs(point.s11)));
    sampled.s21Db.push_back(20 * std::log10(std::abs(point.s21)));
  }
  return MeasureBand(sampled, specification.returnLossDb, specification.lowerEdgeHz, specification.upperEdgeHz);
}

TEST(EquirippleOptimisation, ReachesTheSpecificationFromTheSynthesis) {
  for (int order : {3, 5, 7}) {
    for (double bandwidth : {0.02, 0.05}) {
      const FilterSpecification specification = Wr90(order, bandwidth);
      SynthesisResult synthesis;
      std::string error;
      ASSERT_TRUE(SynthesiseFilter(specification, 1.0, design_testing::IdealisedIrisResponse, synthesis, error))
          << error;
      EquirippleSettings settings;
      const EquirippleResult result =
          OptimiseEquiripple(specification, synthesis.geometry, design_testing::IdealisedIrisResponse, settings);
      EXPECT_LT(Measure(specification, synthesis.geometry).worstReturnLossDb, 19.8);
      EXPECT_EQ(result.outcome, LocalSearchOutcome::kStopCostReached);
      EXPECT_LE(result.cost, (order + 1) * 1e-4);
      const BandMeasures after = Measure(specification, result.geometry);
      const double width = specification.upperEdgeHz - specification.lowerEdgeHz;
      EXPECT_GE(after.worstReturnLossDb, 19.9);
      EXPECT_NEAR(after.levelBandLowHz, specification.lowerEdgeHz, 0.002 * width);
      EXPECT_NEAR(after.levelBandHighHz, specification.upperEdgeHz, 0.002 * width);
    }
  }
}

}  // namespace
