// The loss of the junctions' conducting faces in the extended analysis: a cavity between two irises
// against the textbook unloaded Q of a TE10p resonator, and what lossless walls and the default path
// keep.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "solver/constants.h"
#include "solver/modal_constants.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

using testing_support::StructureFileText;
using testing_support::StructureValues;

constexpr double kWidth = 22.86e-3;
constexpr double kHeight = 10.16e-3;

// A WR-90 cavity of length cavityMm between two irises thicknessMm thick with centred windows
// windowMm wide, fed by WR-90 guides.
StructureValues Cavity(double cavityMm, double windowMm, double thicknessMm, double conductivity) {
  StructureValues values;
  values.guideHeight = kHeight * 1e3;
  values.sections = {{22.86, 10.0}, {windowMm, thicknessMm}, {22.86, cavityMm}, {windowMm, thicknessMm},
                     {22.86, 10.0}};
  values.conductivity = conductivity;
  values.expansion = 0.0;
  values.startGHz = values.stopGHz = 10.0;
  values.intervalCount = 0;
  return values;
}

// A structure set up once and analysed at any frequency.
class Resonator {
 public:
  explicit Resonator(const StructureValues& values, bool extended = true) {
    CollectingMessageSink sink;
    StructureDescription structure;
    EXPECT_TRUE(ReadStructureText(StructureFileText(values), structure, sink));
    RunOptions options;
    options.extended = extended;
    setup_ = SetUpAnalysis(structure, options, sink);
    EXPECT_TRUE(setup_.has_value());
    workspace_.emplace(setup_->prepared);
  }
  PointResult Point(double f) { return AnalysePoint(setup_->prepared, *setup_->characterisation, f, *workspace_); }
  std::complex<double> S21(double f) {
    const PointResult p = Point(f);
    return {p.s21.re, p.s21.im};
  }
  double Transmission(double f) { return std::abs(S21(f)); }
  const StructureDescription& Structure() const { return setup_->prepared.structure(); }
  const PreparedStructure& Prepared() const { return setup_->prepared; }
  const Characterisation& Characterised() const { return *setup_->characterisation; }

 private:
  std::optional<AnalysisSetup> setup_;
  std::optional<FrequencyWorkspace> workspace_;
};

struct Resonance {
  double f0, peak, bandwidth;
};

// The peak of |S21| (golden-section search in [lo, hi]) and its -3 dB width (bisection for the two
// frequencies where |S21|^2 falls to half its peak).
Resonance FindResonance(Resonator& r, double lo, double hi) {
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  double a = lo, b = hi;
  double c = b - golden * (b - a), d = a + golden * (b - a);
  double tc = r.Transmission(c), td = r.Transmission(d);
  while (b - a > 1.0) {
    if (tc > td) {
      b = d, d = c, td = tc, c = b - golden * (b - a), tc = r.Transmission(c);
    } else {
      a = c, c = d, tc = td, d = a + golden * (b - a), td = r.Transmission(d);
    }
  }
  const double f0 = (a + b) / 2.0;
  const double peak = r.Transmission(f0);
  const double half = peak / std::sqrt(2.0);
  const auto edge = [&](double inside, double outside) {
    for (int i = 0; i < 60; ++i) {
      const double mid = (inside + outside) / 2.0;
      (r.Transmission(mid) > half ? inside : outside) = mid;
    }
    return (inside + outside) / 2.0;
  };
  return {f0, peak, edge(f0, hi) - edge(f0, lo)};
}

// The textbook unloaded Q of a TE10p cavity a x b x d at frequency f (Hz) with surface resistance
// rs, in a medium of relative permittivity epsilonR, its two end walls pierced by centred windows
// of width window across the full height: the end-wall term is reduced by the windows' share of the
// end-wall current, (2 / a) * integral of sin^2(pi x / a) over the window = w/a + sin(pi w/a) / pi.
double TextbookQ(double a, double b, double d, int p, double f, double rs, double epsilonR, double window) {
  const double k = 2.0 * kPi * f * std::sqrt(kMu0 * kEpsilon0 * epsilonR);
  const double eta = std::sqrt(kMu0 / (kEpsilon0 * epsilonR));
  const double share = window / a + std::sin(kPi * window / a) / kPi;
  const double l2 = static_cast<double>(p * p);
  const double denominator = 2.0 * l2 * a * a * a * b * (1.0 - share) + 2.0 * b * d * d * d + l2 * a * a * a * d +
                             a * d * d * d;
  return std::pow(k * a * d, 3.0) * b * eta / (2.0 * kPi * kPi * rs) / denominator;
}

struct CavityCase {
  const char* name;
  double conductivity;  // units of 1e7 S/m
  double cavityMm;
  int p;
};

class CavityQ : public testing::TestWithParam<CavityCase> {};

// Q_u = Q_L / (1 - |S21(f0)|) with Q_L = f0 / BW, the unloaded Q of a symmetric resonator, within 3 %
// of the textbook's; the side walls alone give a Q well above it.
TEST_P(CavityQ, UnloadedQOfTheAnalysisMatchesTheTextbook) {
  const CavityCase c = GetParam();
  const double window = 3.0;
  const double thickness = 0.5;
  Resonator resonator(Cavity(c.cavityMm, window, thickness, c.conductivity));
  const Resonance res = FindResonance(resonator, 9.6e9, 10.4e9);
  ASSERT_GT(res.peak, 0.05);
  ASSERT_LT(res.peak, 0.95);
  const double qUnloaded = res.f0 / res.bandwidth / (1.0 - res.peak);
  const StructureDescription& s = resonator.Structure();
  const double rs = SurfaceResistance(s.conductivity, res.f0, s.fillingPermittivity, 0.0);
  const double textbook = TextbookQ(kWidth, kHeight, c.cavityMm * 1e-3, c.p, res.f0, rs, s.fillingPermittivity,
                                    window * 1e-3);
  EXPECT_NEAR(qUnloaded / textbook, 1.0, 0.03) << "f0 " << res.f0 << " Q_u " << qUnloaded << " textbook " << textbook
                                               << " peak " << res.peak;
}

INSTANTIATE_TEST_SUITE_P(CopperAndBrass, CavityQ,
                         testing::Values(CavityCase{"CopperTE101", 5.8, 19.0, 1}, CavityCase{"CopperTE102", 5.8, 38.6, 2},
                                         CavityCase{"BrassTE101", 1.5, 19.0, 1}, CavityCase{"BrassTE102", 1.5, 38.6, 2}),
                         [](const testing::TestParamInfo<CavityCase>& info) { return info.param.name; });

// The faces dissipate in the extended analysis of lossy walls only: lossless walls and the default
// path build no face-loss matrix (their numbers are those of side walls alone, bit for bit).
TEST(FaceLoss, OnlyTheExtendedAnalysisOfLossyWallsHasFaces) {
  EXPECT_FALSE(Resonator(Cavity(19.0, 3.0, 0.5, 5.8)).Characterised().faceLossMatrices.empty());
  EXPECT_TRUE(Resonator(Cavity(19.0, 3.0, 0.5, 0.0)).Characterised().faceLossMatrices.empty());
  StructureValues defaultPath = Cavity(19.0, 3.0, 0.5, 5.8);
  defaultPath.basisCount = 30;
  defaultPath.kernelCount = 599;
  defaultPath.modeCount = 12;
  EXPECT_TRUE(Resonator(defaultPath, false).Characterised().faceLossMatrices.empty());
}

// A junction seen from its other port takes the face-loss matrix over with its ports exchanged, and
// every job count builds the same matrices.
TEST(FaceLoss, TakenOverAndBuiltAlikeForEveryJobCount) {
  Resonator cavity(Cavity(19.0, 3.0, 0.5, 5.8));
  const Characterisation& one = cavity.Characterised();
  ASSERT_EQ(one.faceLossMatrices.size(), 4u);
  RealMatrix exchanged(one.faceLossMatrices[1].rows(), one.faceLossMatrices[1].columns());
  ExchangePorts(one.faceLossMatrices[1], cavity.Structure().modeCount, exchanged);
  for (int r = 0; r < exchanged.rows(); ++r) {
    for (int c = 0; c < exchanged.columns(); ++c) EXPECT_EQ(one.faceLossMatrices[2][r][c], exchanged[r][c]);
  }
  for (int jobs : {1, 4}) {
    CollectingMessageSink sink;
    const std::shared_ptr<const Characterisation> got =
        Characterise(cavity.Prepared(), sink, CharacterisationOptions{}, RunControl(jobs));
    ASSERT_TRUE(got);
    ASSERT_EQ(got->faceLossMatrices.size(), one.faceLossMatrices.size());
    for (std::size_t d = 0; d < one.faceLossMatrices.size(); ++d) {
      const RealMatrix& a = got->faceLossMatrices[d];
      const RealMatrix& b = one.faceLossMatrices[d];
      for (int r = 0; r < a.rows(); ++r) {
        for (int c = 0; c < a.columns(); ++c) EXPECT_EQ(a[r][c], b[r][c]) << jobs << " " << d;
      }
    }
  }
}

// With faces the chain stays reciprocal (S12 = S21 from the chain seen from its other end) and
// passive, and it dissipates more than the side walls alone.
TEST(FaceLoss, ReciprocalAndPassive) {
  StructureValues values = Cavity(19.0, 3.0, 0.5, 5.8);
  values.sections[3] = {4.0, 1.0};  // unequal irises, so that the two ends differ
  values.startGHz = 10.0;
  values.stopGHz = 10.3;
  values.intervalCount = 6;
  RunOptions options;
  options.extended = true;
  CharacterisationOptions twoPort;
  twoPort.fullTwoPort = true;
  CollectingMessageSink sink;
  StructureDescription structure;
  ASSERT_TRUE(ReadStructureText(StructureFileText(values), structure, sink));
  const std::optional<std::vector<PointResult>> points = AnalyseSweep(structure, options, sink, twoPort);
  ASSERT_TRUE(points.has_value());
  for (const PointResult& p : *points) {
    const std::complex<double> s21(p.s21.re, p.s21.im), s12(p.s12.re, p.s12.im);
    EXPECT_LT(std::abs(s21 - s12), 1e-9 * std::abs(s21)) << p.frequency;
    const double dissipated = 1.0 - std::norm(std::complex<double>(p.s11.re, p.s11.im)) - std::norm(s21);
    EXPECT_GT(dissipated, 0.0) << p.frequency;
    EXPECT_LT(dissipated, 1.0) << p.frequency;
  }
}

// The 5-pole design (9.75-10.25 GHz, 20 dB return loss, irises 2 mm thick) in copper: its insertion
// loss at f0 within 10 % of the estimate from its group delay and the resonators' unloaded Q, the feed
// guides' own delay and loss taken apart (docs/losses.md).
TEST(FaceLoss, FivePoleInsertionLossMatchesGroupDelayOverUnloadedQ) {
  StructureValues values;
  values.basisCount = 44;
  values.kernelCount = 599;
  values.modeCount = 17;
  values.guideHeight = 10.16;
  const double feed = 39.781696;
  const std::vector<double> windows = {12.103710, 8.399395, 7.679254, 7.679254, 8.399395, 12.103710};
  const std::vector<double> cavities = {15.610095, 17.611287, 17.863643, 17.611287, 15.610095};
  values.sections = {{22.86, feed}};
  for (int i = 0; i < 6; ++i) {
    values.sections.push_back({windows[i], 2.0});
    values.sections.push_back({22.86, i < 5 ? cavities[i] : feed});
  }
  values.conductivity = 5.8;
  values.expansion = 0.0;
  values.startGHz = values.stopGHz = 10.0;
  values.intervalCount = 0;
  Resonator filter(values);
  const double f0 = 10e9, df = 1e6;
  const PointResult centre = filter.Point(f0);
  const double phaseBelow = std::arg(filter.S21(f0 - df)), phaseAbove = std::arg(filter.S21(f0 + df));
  const double delay = -(phaseAbove - phaseBelow) / (2.0 * kPi * 2.0 * df);
  const double loss = -20.0 * std::log10(std::abs(std::complex<double>(centre.s21.re, centre.s21.im)));

  // The feed guides: delay 2 L / vg (vg = beta / (omega mu epsilon)), loss 2 alpha L.
  const StructureDescription& s = filter.Structure();
  const double beta = centre.inputPort.gamma.re, alpha = -centre.inputPort.gamma.im;
  const double feedDelay = 2.0 * feed * 1e-3 * 2.0 * kPi * f0 * kMu0 * kEpsilon0 * s.fillingPermittivity / beta;
  const double feedLoss = 8.686 * alpha * 2.0 * feed * 1e-3;
  // Each resonator's textbook TE101 Q at f0 (its resonant length pi / beta), the end-wall term reduced
  // by the mean share of its two windows, weighted by the prototype's g-values.
  const double rs = SurfaceResistance(s.conductivity, f0, s.fillingPermittivity, 0.0);
  const std::vector<double> g = {0.7563, 1.3049, 1.5773, 1.3049, 0.7563};
  double weighted = 0.0, gSum = 0.0;
  for (int i = 0; i < 5; ++i) {
    const double qLeft = TextbookQ(kWidth, kHeight, kPi / beta, 1, f0, rs, s.fillingPermittivity, windows[i] * 1e-3);
    const double qRight =
        TextbookQ(kWidth, kHeight, kPi / beta, 1, f0, rs, s.fillingPermittivity, windows[i + 1] * 1e-3);
    weighted += g[i] * (1.0 / qLeft + 1.0 / qRight) / 2.0;
    gSum += g[i];
  }
  const double estimate = feedLoss + 4.343 * 2.0 * kPi * f0 * (delay - feedDelay) * weighted / gSum;
  EXPECT_NEAR(loss / estimate, 1.0, 0.10) << "loss " << loss << " estimate " << estimate << " delay " << delay;
}

}  // namespace
