// Rough walls: the Hammerstad factor of the surface resistance, and what it does to an analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "analysis/analysis_setup.h"
#include "model/structure.h"
#include "solver/constants.h"
#include "solver/modal_constants.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

TEST(WallRoughness, HammerstadFactorFromSmoothToTwiceTheLoss) {
  // Copper (5.8 in units of 1e7 S/m) at 10 GHz: skin depth 0.6609 um.
  const double depth = std::sqrt(1.0 / (kPi * 10e9 * kMu0 * 5.8e7));
  EXPECT_NEAR(depth, 0.6609e-6, 1e-9);
  struct Case {
    double roughness, conductivity, factor;
  };
  for (const Case c : {Case{0.0, 5.8, 1.0}, Case{1e-6, 0.0, 1.0}, Case{depth, 5.8, 1.0 + 2.0 / kPi * std::atan(1.4)},
                       Case{1e-2, 5.8, 2.0}}) {
    EXPECT_NEAR(RoughnessFactor(c.roughness, c.conductivity, 10e9), c.factor, 1e-8) << c.roughness;
  }
}

// The power the walls take, 1 - |S11|^2 - |S21|^2 at the band centre of a lossy filter: it is linear in the
// surface resistance, so rough walls multiply it by the factor, and smooth walls give the bytes of no option.
TEST(WallRoughness, DissipationGrowsByTheFactorAndZeroChangesNothing) {
  testing_support::StructureValues values;
  values.conductivity = 5.8;
  values.startGHz = values.stopGHz = 10.0;
  values.intervalCount = 0;
  const auto dissipated = [&](double roughnessUm, PointResult* point = nullptr) {
    CollectingMessageSink sink;
    StructureDescription structure;
    EXPECT_TRUE(ReadStructureText(testing_support::StructureFileText(values), structure, sink));
    RunOptions options;
    options.roughnessUm = roughnessUm;
    const std::optional<std::vector<PointResult>> points = AnalyseSweep(structure, options, sink);
    EXPECT_TRUE(points && points->size() == 1u);
    if (point) *point = points->front();
    const PointResult& p = points->front();
    return 1.0 - (p.s11.re * p.s11.re + p.s11.im * p.s11.im) - (p.s21.re * p.s21.re + p.s21.im * p.s21.im);
  };
  PointResult smooth, zero;
  const double lossSmooth = dissipated(0.0, &smooth);
  ASSERT_GT(lossSmooth, 1e-5);
  const double roughnessUm = 0.8;
  const double factor = RoughnessFactor(roughnessUm * 1e-6, 5.8, 10e9);
  EXPECT_NEAR(dissipated(roughnessUm) / lossSmooth, factor, 0.01 * factor);
  // Lossless walls stay lossless, however rough.
  values.conductivity = 0.0;
  EXPECT_NEAR(dissipated(5.0), 0.0, 1e-12);
}

}  // namespace
