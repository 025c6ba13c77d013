// Extraction from the response of a known coupling matrix, behind port lines and with noise.

#include <gtest/gtest.h>

#include "extract/extraction.h"
#include "extract/synthetic_filter.h"

namespace korvane::extract {
namespace {

// One run of the suite: a filter order, with or without loss. Orders 3, 5, 7 and 9 run both ways.
struct Case {
  int order;
  double unloadedQ;  // 0: lossless
};

class SyntheticExtraction : public ::testing::TestWithParam<Case> {};

TEST_P(SyntheticExtraction, CouplingsAndResonatorsComeBack) {
  const Case c = GetParam();
  SyntheticFilter filter;
  filter.band = NormalisedBand::FromEdges(9.75e9, 10.25e9);
  filter.matrix = DetunedChebyshev(c.order, 10 + c.order);
  // Loss enters as the inverse of fractional bandwidth times Q: a Q of 3000 over a band about 5
  // percent wide gives about 0.0067.
  filter.dissipation = c.unloadedQ > 0.0 ? 1.0 / (filter.band.Fractional() * c.unloadedQ) : 0.0;
  filter.noiseRms = 1e-3;
  filter.seed = 100 + c.order;
  const TwoPortResponse data = SyntheticData(filter, 9.0e9, 11.0e9, 2001);

  Extraction result;
  std::string error;
  ASSERT_TRUE(ExtractCouplingMatrix(data, {c.order, 9.75e9, 10.25e9, {}, {}}, result, error)) << error;
  // Flipping the sign of a resonator leaves the response unchanged, so the data cannot fix such
  // signs. The expected matrix is put in one sign convention before its entries are compared.
  const Eigen::MatrixXd expected = WithPositiveMainLine(filter.matrix);
  const int n = c.order;
  for (int i = 0; i < n + 2; ++i) {
    for (int j = i; j < n + 2; ++j) {
      EXPECT_NEAR(result.matrix(i, j), expected(i, j), 1e-3) << "M(" << i << ", " << j << ")";
    }
  }
  // Row 0 is the source, so resonator k is on row k but at k - 1 in the frequency list. It
  // resonates where the normalised frequency is -M(k, k). The tolerance is 50 kHz for this 500 MHz
  // band.
  for (int k = 1; k <= n; ++k) {
    const double truth = filter.band.FrequencyAt(-expected(k, k));
    EXPECT_NEAR(result.resonatorFrequencyHz[k - 1], truth, 1e-4 * filter.band.bandwidthHz) << "resonator " << k;
  }
  if (c.unloadedQ > 0.0) {
    ASSERT_TRUE(result.unloadedQ.has_value());
    EXPECT_NEAR(*result.unloadedQ, c.unloadedQ, 0.05 * c.unloadedQ);
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SyntheticExtraction,
                         ::testing::Values(Case{3, 0}, Case{4, 0}, Case{5, 0}, Case{6, 0}, Case{7, 0}, Case{8, 0},
                                           Case{9, 0}, Case{3, 3000}, Case{5, 3000}, Case{7, 3000}, Case{9, 3000}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // The suffix keeps the test names unique, since order 3 for example
                           // occurs as Order3Lossless and Order3Lossy.
                           return "Order" + std::to_string(info.param.order) +
                                  (info.param.unloadedQ > 0 ? "Lossy" : "Lossless");
                         });

}  // namespace
}  // namespace korvane::extract
