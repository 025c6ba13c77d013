// Irises of zero and small thickness in the extended analysis: a zero-length section between two
// junctions is one junction on the common window of the three guides, so its response is passive
// and reciprocal, and thin irises approach it continuously.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "analysis/analysis_setup.h"
#include "model/structure.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

using testing_support::StructureFileText;
using testing_support::StructureValues;
using Cx = std::complex<double>;

Cx ToCx(Complex z) { return {z.re, z.im}; }

// The full 2-port of values in the extended analysis (counts as given, or the default ones).
std::vector<PointResult> TwoPortSweep(const StructureValues& values, std::optional<AnalysisCounts> counts = {}) {
  CollectingMessageSink sink;
  StructureDescription structure;
  EXPECT_TRUE(ReadStructureText(StructureFileText(values), structure, sink));
  RunOptions options;
  options.extended = true;
  options.counts = counts;
  const std::optional<std::vector<PointResult>> points =
      AnalyseSweep(structure, options, sink, {.fullTwoPort = true});
  EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().text;
  return points.value_or(std::vector<PointResult>{});
}

double Db(Complex z) { return 20.0 * std::log10(std::abs(ToCx(z))); }

// WR-75 with two irises of thickness t whose windows are 85 % of the guide; offset (mm) shifts
// both windows sideways (code 2 offsets), 0 keeps them centred.
StructureValues TwoIrisFilter(double thicknessMm, double offsetMm) {
  StructureValues values;
  values.guideHeight = 9.525;
  const double a = 19.05;
  const double window = 0.85 * a;
  values.sections = {{a, 5.0}, {window, thicknessMm}, {a, 14.0}, {window, thicknessMm}, {a, 5.0}};
  if (offsetMm != 0.0) {
    const double centred = (a - window) / 2.0;
    values.offsets = {{2, centred + offsetMm}, {2, -(centred + offsetMm)}, {2, centred + offsetMm},
                      {2, -(centred + offsetMm)}};
  }
  values.startGHz = 10.0;
  values.stopGHz = 14.5;
  values.intervalCount = 18;
  return values;
}

// Two zero-length sections in a row, one shifted against the other (a stepped iris of zero
// thickness), then a single zero-thickness iris that is reached through a partial overlap.
StructureValues SteppedIrisFilter() {
  StructureValues values = TwoIrisFilter(0.0, 0.0);
  values.sections = {{19.05, 5.0}, {15.0, 0.0}, {14.0, 0.0}, {19.05, 14.0}, {13.0, 0.0}, {19.05, 5.0}};
  values.offsets = {{2, 1.0}, {2, 2.0}, {2, -3.0}, {2, 4.0}, {2, -4.0}};
  return values;
}

struct IrisCase {
  const char* name;
  StructureValues values;
};

class ZeroThicknessIris : public testing::TestWithParam<IrisCase> {};

TEST_P(ZeroThicknessIris, IsPassiveAndReciprocal) {
  const std::vector<PointResult> points = TwoPortSweep(GetParam().values);
  ASSERT_FALSE(points.empty());
  for (const PointResult& p : points) {
    ASSERT_TRUE(p.fullTwoPort);
    const Cx s11 = ToCx(p.s11), s21 = ToCx(p.s21), s12 = ToCx(p.s12), s22 = ToCx(p.s22);
    EXPECT_NEAR(std::norm(s11) + std::norm(s21), 1.0, 1e-9) << p.frequency;
    EXPECT_NEAR(std::norm(s22) + std::norm(s12), 1.0, 1e-9) << p.frequency;
    EXPECT_LT(std::abs(s12 - s21), 1e-9) << p.frequency;
    // A lossless 2-port's columns are orthogonal.
    EXPECT_LT(std::abs(s11 * std::conj(s12) + s21 * std::conj(s22)), 1e-9) << p.frequency;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, ZeroThicknessIris,
                         testing::Values(IrisCase{"Centred", TwoIrisFilter(0.0, 0.0)},
                                         IrisCase{"OffCentre", TwoIrisFilter(0.0, 0.8)},
                                         IrisCase{"Stepped", SteppedIrisFilter()}),
                         [](const testing::TestParamInfo<IrisCase>& info) { return info.param.name; });

// Largest difference of |S21| in dB between two sweeps of the same points.
double LargestS21Change(const std::vector<PointResult>& a, const std::vector<PointResult>& b) {
  double largest = 0.0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::fabs(Db(a[i].s21) - Db(b[i].s21)));
  return largest;
}

TEST(ZeroThicknessIrisJunction, ConvergesFastAndIsWhereThinIrisesConvergeTo) {
  // The merged junction barely moves with the counts, while an iris 1e-5 mm thick, cascaded as a
  // section on the kept modes, closes in on it as the modes double: an independent route to the
  // same limit (thickness to zero, then modes to many).
  const AnalysisCounts coarse{100, 20000, 32};
  const AnalysisCounts fine{200, 20000, 64};
  const std::vector<PointResult> zeroCoarse = TwoPortSweep(TwoIrisFilter(0.0, 0.0), coarse);
  const std::vector<PointResult> zeroFine = TwoPortSweep(TwoIrisFilter(0.0, 0.0), fine);
  EXPECT_LT(LargestS21Change(zeroCoarse, zeroFine), 1e-4);
  const double gapCoarse = LargestS21Change(TwoPortSweep(TwoIrisFilter(1e-5, 0.0), coarse), zeroFine);
  const double gapFine = LargestS21Change(TwoPortSweep(TwoIrisFilter(1e-5, 0.0), fine), zeroFine);
  EXPECT_LT(gapFine, 0.65 * gapCoarse);
  EXPECT_LT(gapFine, 0.001);
}

}  // namespace
