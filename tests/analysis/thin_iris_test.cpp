// Irises of zero and small thickness in the extended analysis: a zero-length section between two
// junctions is one junction on the common window of the three guides, a thin iris one junction with
// its section's higher modes coupling its two openings; both are passive and reciprocal, thin irises
// approach the zero-thickness junction continuously and hand over to the cascaded section without a
// step.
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

TEST(ZeroThicknessIrisJunction, ConvergesFast) {
  // One junction on the window: it barely moves from 100/32 to 200/64 counts.
  EXPECT_LT(LargestS21Change(TwoPortSweep(TwoIrisFilter(0.0, 0.0), AnalysisCounts{100, 20000, 32}),
                             TwoPortSweep(TwoIrisFilter(0.0, 0.0), AnalysisCounts{200, 20000, 64})),
            1e-4);
}

// Largest defect of power balance and reciprocity over a sweep's points.
double LargestDefect(const std::vector<PointResult>& points) {
  double largest = 0.0;
  for (const PointResult& p : points) {
    largest = std::max(largest, std::fabs(std::norm(ToCx(p.s11)) + std::norm(ToCx(p.s21)) - 1.0));
    largest = std::max(largest, std::abs(ToCx(p.s12) - ToCx(p.s21)));
  }
  return largest;
}

class ThinIris : public testing::TestWithParam<double> {};

TEST_P(ThinIris, IsContinuousInThicknessDownToZeroAndPassive) {
  const double offset = GetParam();
  const std::vector<PointResult> zero = TwoPortSweep(TwoIrisFilter(0.0, offset));
  for (const double t : {1e-5, 1e-3, 0.05}) {
    const std::vector<PointResult> thin = TwoPortSweep(TwoIrisFilter(t, offset));
    EXPECT_LT(LargestDefect(thin), 1e-9) << t;
    if (t == 1e-5) {
      EXPECT_LT(LargestS21Change(zero, thin), 0.0005);
    }
  }
}

TEST_P(ThinIris, HandsOverToTheCascadedSectionWithoutAStep) {
  // The irises' openings are 16.1925 mm wide, so up to 1.61925 mm they are solved as thin irises and
  // beyond as sections: the step across that thickness is the one of the same step beyond it.
  const double offset = GetParam();
  const std::vector<PointResult> below = TwoPortSweep(TwoIrisFilter(1.615, offset));
  const std::vector<PointResult> above = TwoPortSweep(TwoIrisFilter(1.625, offset));
  const std::vector<PointResult> further = TwoPortSweep(TwoIrisFilter(1.635, offset));
  EXPECT_LT(std::fabs(LargestS21Change(below, above) - LargestS21Change(above, further)), 5e-5);
}

TEST_P(ThinIris, ConvergesWithTheCounts) {
  const StructureValues iris = TwoIrisFilter(0.05, GetParam());
  EXPECT_LT(LargestS21Change(TwoPortSweep(iris, AnalysisCounts{100, 20000, 32}),
                             TwoPortSweep(iris, AnalysisCounts{200, 20000, 64})),
            0.0005);
}

INSTANTIATE_TEST_SUITE_P(Windows, ThinIris, testing::Values(0.0, 0.8),
                         [](const testing::TestParamInfo<double>& info) {
                           return info.param == 0.0 ? "Centred" : "OffCentre";
                         });

}  // namespace
