// The fast sweep against the exact sweep of the same points: every bundled example at its own and at
// the extended counts over 2001 points, sweeps across a higher mode's cutoff and from below the
// fundamental's, and the rational fit on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/rational_model.h"
#include "analysis/analyse_points.h"
#include "base/message_sink.h"
#include "model/structure.h"
#include "post/pass_band.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

// Results of the two sweeps over one structure, index n of both lists being the same point.
// exactCount is filled in by RunFastSweep and tells how many points it still solved exactly.
struct Sweeps {
  std::vector<PointResult> exact;
  std::vector<PointResult> fast;
  long long exactCount = 0;
};

// Sets the structure up once and runs both sweeps on that setup and one workspace, so a difference
// between the lists comes from the sweep method alone. A failed setup records a test failure and
// returns empty lists.
Sweeps BothSweeps(StructureDescription structure, bool extended) {
  CollectingMessageSink sink;
  RunOptions options;
  options.extended = extended;
  const std::optional<AnalysisSetup> setup =
      SetUpAnalysis(std::move(structure), options, sink, {.fullTwoPort = true});
  // EXPECT and not ASSERT, because ASSERT returns nothing and this function has to return a
  // Sweeps.
  EXPECT_TRUE(setup.has_value());
  Sweeps sweeps;
  if (!setup) return sweeps;
  FrequencyWorkspace workspace(setup->prepared);
  NoProgress progress;
  // Makes a consumer that appends to the given list. It returns true for each point, since false
  // would stop the sweep early. The list is held by reference and must outlive the call it is
  // passed to.
  const auto into = [](std::vector<PointResult>& points) {
    return [&points](long long, const PointResult& r) {
      points.push_back(r);
      return true;
    };
  };
  AnalysePoints(setup->prepared, *setup->characterisation, PointFrequencies::SweepOf(setup->prepared.structure()),
                RunControl(progress), into(sweeps.exact), workspace);
  RunFastSweep(setup->prepared, *setup->characterisation, workspace, RunControl(progress), into(sweeps.fast),
               kDefaultFastSweepTolerance, &sweeps.exactCount);
  return sweeps;
}

double Db(Complex z) { return 20.0 * std::log10(std::hypot(z.re, z.im)); }

// Every fitted value within the tolerance of the exact one, relative to max(|exact|, floor).
void ExpectWithinTolerance(const Sweeps& s) {
  // An ASSERT here leaves only this helper; the calling test carries on. The sizes must match
  // before the loop indexes both lists.
  ASSERT_EQ(s.fast.size(), s.exact.size());
  for (std::size_t n = 0; n < s.exact.size(); ++n) {
    const PointResult& e = s.exact[n];
    const PointResult& f = s.fast[n];
    ASSERT_EQ(f.frequency, e.frequency);
    const Complex exact[] = {e.reflection, e.transmission, e.s11, e.s21, e.s12, e.s22};
    const Complex fitted[] = {f.reflection, f.transmission, f.s11, f.s21, f.s12, f.s22};
    for (int j = 0; j < 6; ++j) {
      const double error = std::hypot(fitted[j].re - exact[j].re, fitted[j].im - exact[j].im);
      // The floor keeps the limit above zero where the exact value is at or near zero: there the
      // error is held to tolerance times floor, an absolute limit.
      const double scale = std::max(std::hypot(exact[j].re, exact[j].im), kFastSweepFloor);
      ASSERT_LE(error, kDefaultFastSweepTolerance * scale) << "point " << n << " value " << j;
    }
    // Port values are compared for equality, not within the tolerance, so a fitted approximation
    // of them would fail here.
    EXPECT_EQ(f.inputPort.gamma.re, e.inputPort.gamma.re);
    EXPECT_EQ(f.outputPort.waveImpedance.im, e.outputPort.waveImpedance.im);
  }
}

// FindPassBand is given GHz and decibels, so the frequencies in Hz are scaled by 1e-9 and the
// complex values go through Db.
PassBand BandOf(const std::vector<PointResult>& points) {
  std::vector<double> ghz, s21, s11;
  for (const PointResult& p : points) {
    ghz.push_back(p.frequency * 1e-9);
    s21.push_back(Db(p.transmission));
    s11.push_back(Db(p.reflection));
  }
  return FindPassBand(ghz, s21, s11);
}

struct ExampleCase {
  const char* file;
  bool extended;
};

class FastSweepExample : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(FastSweepExample, MatchesTheExactSweepAt2001Points) {
  CollectingMessageSink sink;
  StructureDescription structure;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/" + GetParam().file, structure, sink));
  // 2000 intervals have 2001 end points, the count used in the limit below.
  structure.intervalCount = 2000;
  const Sweeps s = BothSweeps(structure, GetParam().extended);
  ExpectWithinTolerance(s);
  // Integer division gives 200, so at most 199 exact points pass. Without this limit a fast sweep
  // that solved every point exactly would pass too.
  EXPECT_LT(s.exactCount, 2001 / 10);
  for (std::size_t n = 0; n < s.exact.size(); ++n) {
    // Decibels magnify small errors at low levels: 0.001 dB is a ratio of about 1.000115, which at
    // -40 dB (magnitude 0.01) is only about 1.2e-6. Weaker points are left to the tolerance check
    // above.
    if (Db(s.exact[n].transmission) > -40.0) {
      EXPECT_NEAR(Db(s.fast[n].transmission), Db(s.exact[n].transmission), 0.001) << "point " << n;
    }
  }
  const PassBand exact = BandOf(s.exact);
  const PassBand fast = BandOf(s.fast);
  ASSERT_EQ(fast.found, exact.found);
  EXPECT_NEAR(fast.lowerGHz, exact.lowerGHz, 1e-5);
  EXPECT_NEAR(fast.upperGHz, exact.upperGHz, 1e-5);
  std::cout << GetParam().file << (GetParam().extended ? " extended" : "") << ": 2001 points from " << s.exactCount
            << " exact\n";
}

INSTANTIATE_TEST_SUITE_P(Examples, FastSweepExample,
                         ::testing::Values(ExampleCase{"filter3.iv", false}, ExampleCase{"filter3.iv", true},
                                           ExampleCase{"filter5.iv", false}, ExampleCase{"filter5.iv", true},
                                           ExampleCase{"filter7.iv", false}, ExampleCase{"filter7.iv", true},
                                           ExampleCase{"design3.iv", false}, ExampleCase{"design3.iv", true},
                                           ExampleCase{"design5.iv", false}, ExampleCase{"design5.iv", true}));

// Sweeps over cutoffs of the 22.86 mm guide (TE10 at 6.56 GHz, TE20 at 13.1 GHz) of the off-centre
// filter, whose even modes couple: lossless and with lossy walls (whose attenuation is singular at
// cutoff).
struct CutoffCase {
  double startGHz;
  double stopGHz;
  double conductivity;
};

class FastSweepCutoff : public ::testing::TestWithParam<CutoffCase> {};

TEST_P(FastSweepCutoff, GivesTheExactPointsAcrossACutoff) {
  testing_support::StructureValues values = testing_support::OffsetFilter();
  values.startGHz = GetParam().startGHz;
  values.stopGHz = GetParam().stopGHz;
  values.conductivity = GetParam().conductivity;
  // Each case spans 4 GHz, so the points are 2 MHz apart. The values must be set before
  // StructureFileText turns them into the text that is read.
  values.intervalCount = 2000;
  CollectingMessageSink sink;
  StructureDescription structure;
  ASSERT_TRUE(ReadStructureText(testing_support::StructureFileText(values), structure, sink));
  const Sweeps s = BothSweeps(structure, false);
  ExpectWithinTolerance(s);
  // Integer division gives 500, so up to 499 exact points pass, a looser limit than the tenth
  // allowed for the examples.
  EXPECT_LT(s.exactCount, 2001 / 4);
}

INSTANTIATE_TEST_SUITE_P(Cutoffs, FastSweepCutoff,
                         ::testing::Values(CutoffCase{11.0, 15.0, 0.0}, CutoffCase{11.0, 15.0, 5.8},
                                           CutoffCase{5.0, 9.0, 0.0}, CutoffCase{5.0, 9.0, 5.8}));

TEST(RationalModel, ReproducesARationalFunctionFromItsSamples) {
  // Two resonances and a constant: type (2, 2).
  const auto f = [](double x) {
    return std::complex<double>(1.0, 0.5) / (x - std::complex<double>(0.3, 0.01)) +
           2.0 / (x + std::complex<double>(0.4, 0.02)) + 0.7;
  };
  RationalSamples samples;
  samples.components = 1;
  for (int i = 0; i <= 40; ++i) {
    // Samples run from -1 to 1 in steps of 0.05, on both sides of the poles near 0.3 and -0.4.
    const double x = -1.0 + i / 20.0;
    samples.x.push_back(x);
    samples.values.push_back(f(x));
    samples.scales.push_back(1.0);
  }
  const RationalModel model = RationalModel::Fit(samples, 1e-12, 20);
  // In barycentric form three support points are enough for type (2, 2), so the limit leaves one
  // to spare and catches a fit that keeps adding points up to its maximum of 20.
  EXPECT_LE(model.SupportCount(), 4);
  std::complex<double> value;
  // 0.05 coincides with sample 21 up to rounding; the others lie between samples. 0.299 is about
  // 0.01 from the pole at 0.3 + 0.01i, where the function is over 100 in magnitude and hardest to
  // fit.
  for (double x : {-0.97, 0.05, 0.299, 0.81}) {
    model.Evaluate(x, std::span(&value, 1));
    EXPECT_LT(std::abs(value - f(x)), 1e-9 * std::abs(f(x))) << x;
  }
}

TEST(SplitAtCutoffs, BreaksWhereAModeChangesAndNotesTheCutoff) {
  testing_support::StructureValues values = testing_support::OffsetFilter();
  CollectingMessageSink sink;
  StructureDescription structure;
  ASSERT_TRUE(ReadStructureText(testing_support::StructureFileText(values), structure, sink));
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, {}, sink);
  ASSERT_TRUE(setup.has_value());
  // The TE20 cutoff of 22.86 mm lies between 13 and 13.2 GHz.
  const std::vector<double> f = {12.8e9, 13.0e9, 13.2e9, 13.4e9};
  const std::vector<SweepPiece> pieces = SplitAtCutoffs(setup->prepared, *setup->characterisation, f);
  ASSERT_EQ(pieces.size(), 2u);
  // The end index is exclusive: the first piece holds 12.8 and 13.0 GHz, the second starts at 13.2
  // GHz.
  EXPECT_EQ(pieces[0].end, 2u);
  // The TE20 cutoff is c divided by the width: 299792458 / 0.02286 is about 13.114 GHz, inside the
  // 10 MHz allowed around 13.11.
  EXPECT_NEAR(pieces[0].upperBranch, 13.11e9, 1e7);
  EXPECT_EQ(pieces[1].lowerBranch, pieces[0].upperBranch);
}

}  // namespace
