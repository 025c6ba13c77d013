// Extraction from KORVANE's analysis of a design, against the design's target, and its tuning.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/workers.h"
#include "base/message_sink.h"
#include "extract/extraction.h"
#include "extract/structure_response.h"
#include "extract/structure_tuning.h"
#include "extract/target_matrix.h"
#include "model/structure.h"

namespace korvane::extract {
namespace {

struct Design {
  StructureDescription structure;
  std::vector<double> frequencies;
  ExtractionSettings settings;
};

Design ReadDesign() {
  Design d;
  CollectingMessageSink sink;
  EXPECT_TRUE(ReadStructureFile(KORVANE_EXAMPLES_DIR "/design5.iv", d.structure, sink));
  // The bound is inclusive because intervalCount intervals have intervalCount + 1 end points.
  for (long long n = 0; n <= d.structure.intervalCount; ++n) d.frequencies.push_back(SweepFrequency(d.structure, n));
  const std::optional<DesignTarget> target = DesignTargetOfTitle(d.structure.titleLines[0]);
  EXPECT_TRUE(target.has_value());
  // Order and band edges come from the structure's first title line, so that line must keep a form
  // DesignTargetOfTitle can read. The two empty fields leave the fit range unset.
  d.settings = {target->order, target->lowerEdgeHz, target->upperEdgeHz, {}, {}};
  return d;
}

Extraction Extract(const Design& d, const StructureDescription& structure, double* worstReturnLossDb = nullptr) {
  std::string error;
  const std::optional<TwoPortResponse> data = AnalyseStructureTwoPort(structure, d.frequencies, {}, kAllCores, error);
  EXPECT_TRUE(data.has_value()) << error;
  Extraction result;
  EXPECT_TRUE(ExtractCouplingMatrix(*data, d.settings, result, error)) << error;
  if (worstReturnLossDb) {
    // The worst return loss is taken from the analysed samples, not from the extracted matrix: the
    // largest |S11| within the band, edges included, turned into dB. A largest |S11| of 0.1 gives
    // 20 dB.
    double worst = 0.0;
    for (const PointResult& p : data->points) {
      if (p.frequency >= d.settings.bandLowHz && p.frequency <= d.settings.bandHighHz) {
        worst = std::max(worst, std::hypot(p.s11.re, p.s11.im));
      }
    }
    *worstReturnLossDb = -20.0 * std::log10(worst);
  }
  return result;
}

TEST(DesignExtraction, CouplingsAgreeWithTheDesignTarget) {
  const Design d = ReadDesign();
  const Extraction e = Extract(d, d.structure);
  const Eigen::MatrixXd target = ChebyshevMatrix(5, 20.0);
  // The six couplings run along the chain from one end (index 0) through the five resonators to
  // the other end (index 6). Checking the ratio, not the difference, allows each 2 % of its own
  // size and also requires the same sign as the target.
  for (int k = 0; k <= 5; ++k) EXPECT_NEAR(e.matrix(k, k + 1) / target(k, k + 1), 1.0, 0.02) << "coupling " << k;
  // A symmetric filter gives a symmetric matrix, its external Qs equal.
  EXPECT_NEAR(e.externalQ[0], e.externalQ[1], 1e-3 * e.externalQ[0]);
}

TEST(DesignExtraction, OneTuningStepRestoresADetunedCopy) {
  const Design d = ReadDesign();
  double designReturnLoss = 0.0, detunedReturnLoss = 0.0, tunedReturnLoss = 0.0;
  const Extraction designed = Extract(d, d.structure, &designReturnLoss);
  StructureDescription detuned = d.structure;
  std::vector<TuningDimension> errors = TuningDimensions(detuned);
  // Entries follow the sections along the filter, so index i is section i + 1. The errors differ
  // between the two halves, so the detuned copy is no longer symmetric and the step has to correct
  // each side separately.
  errors[0].changeMm = 0.05;   // iris 1 width
  errors[3].changeMm = 0.05;   // cavity 4 length
  errors[8].changeMm = -0.05;  // iris 9 width
  detuned = TunedStructure(detuned, errors);
  const Extraction off = Extract(d, detuned, &detunedReturnLoss);
  std::vector<TuningDimension> tuning;
  std::string error;
  // The goal is the matrix extracted from the design itself, not the ideal Chebyshev one, so the
  // small difference between those two does not enter the computed changes.
  ASSERT_TRUE(ComputeTuning(detuned, d.frequencies, d.settings, {}, kAllCores, off.matrix, designed.matrix, tuning, error))
      << error;
  // Only the return loss is wanted here; the extraction is still checked for success inside
  // Extract.
  Extract(d, TunedStructure(detuned, tuning), &tunedReturnLoss);
  // The detuning must cost more than 2 dB, or coming back to within 1 dB of the design would show
  // nothing.
  EXPECT_LT(detunedReturnLoss, designReturnLoss - 2.0);
  EXPECT_NEAR(tunedReturnLoss, designReturnLoss, 1.0);
}

TEST(ExtractionInput, BadRequestsAreNamed) {
  const Design d = ReadDesign();
  std::string error;
  const std::optional<TwoPortResponse> data = AnalyseStructureTwoPort(d.structure, d.frequencies, {}, kAllCores, error);
  ASSERT_TRUE(data.has_value());
  struct Case {
    ExtractionSettings settings;
    const char* says;
  };
  // The analysis is run once and shared, so each refusal comes from the settings alone. The last
  // fit range lies inside the data but holds too few points.
  const Case cases[] = {
      {{0, 9.75e9, 10.25e9, {}, {}}, "--order 0 is out of range"},
      {{5, 9.0e9, 10.25e9, {}, {}}, "--band 9:10.25 GHz lies outside the data"},
      {{5, 9.75e9, 10.25e9, 9.2e9, 10.0e9}, "--fit 9.2:10 GHz lies outside the data"},
      {{5, 9.75e9, 10.25e9, 9.9e9, 9.95e9}, "needs at least 30"},
  };
  for (const Case& c : cases) {
    Extraction result;
    EXPECT_FALSE(ExtractCouplingMatrix(*data, c.settings, result, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace korvane::extract
