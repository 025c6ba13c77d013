// The extended analysis against properties that hold whatever the rounding: a plain guide's
// transmission, power balance, reciprocity and the quadrature of a symmetric junction's reflection
// and transmission; structures beyond the file's capacities; the kernel check.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/cascade.h"
#include "analysis/counts_used.h"
#include "analysis/extended_cascade.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "solver/constants.h"
#include "solver/modal_constants.h"
#include "solver/section_network.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

using testing_support::StructureFileText;
using testing_support::StructureValues;
using Cx = std::complex<double>;

Cx ToCx(Complex z) { return {z.re, z.im}; }

StructureDescription Read(const StructureValues& values) {
  CollectingMessageSink sink;
  StructureDescription structure;
  EXPECT_TRUE(ReadStructureText(StructureFileText(values), structure, sink));
  return structure;
}

RunOptions Extended(std::optional<AnalysisCounts> counts = std::nullopt) {
  RunOptions options;
  options.extended = true;
  options.counts = counts;
  return options;
}

// The sweep of values with options; no message or warning expected.
std::vector<PointResult> Sweep(const StructureValues& values, const RunOptions& options) {
  CollectingMessageSink sink;
  const std::optional<std::vector<PointResult>> points = AnalyseSweep(Read(values), options, sink);
  EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().text;
  EXPECT_TRUE(sink.warnings.empty());
  return points.value_or(std::vector<PointResult>{});
}

double PowerDefect(const PointResult& p) { return std::norm(ToCx(p.s11)) + std::norm(ToCx(p.s21)) - 1.0; }

StructureValues SymmetricIris() {
  StructureValues values;
  values.sections = {{22.86, 10.0}, {10.0, 2.0}, {22.86, 10.0}};
  values.startGHz = 8.5;
  values.stopGHz = 12.5;
  values.intervalCount = 8;
  return values;
}

// Two different irises, both shifted sideways: nothing about it is symmetric.
StructureValues AsymmetricFilter() {
  StructureValues values;
  values.sections = {{22.86, 10.0}, {12.0, 2.0}, {22.86, 15.0}, {10.0, 3.0}, {20.0, 10.0}};
  values.offsets = {{2, 3.0}, {1, 0.0}, {2, 8.0}, {2, -2.0}};
  values.startGHz = 9.0;
  values.stopGHz = 11.0;
  values.intervalCount = 4;
  return values;
}

const AnalysisCounts kCountTable[] = {{1, 1, 1}, {8, 8, 8}, {44, 599, 17}, {100, 20000, 32}, {400, 400, 96}};

TEST(ExtendedAnalysis, PlainGuideTransmitsWithItsPhaseDelayAtAnyCounts) {
  // One section alone, and the same guide cut into three sections of its own width.
  const std::vector<std::vector<StructureValues::Section>> guides = {{{22.86, 37.0}},
                                                                     {{22.86, 10.0}, {22.86, 17.0}, {22.86, 10.0}}};
  for (const auto& sections : guides) {
    for (const AnalysisCounts& counts : kCountTable) {
      StructureValues values;
      values.sections = sections;
      values.intervalCount = 2;
      CollectingMessageSink sink;
      const std::optional<AnalysisSetup> setup = SetUpAnalysis(Read(values), Extended(counts), sink);
      ASSERT_TRUE(setup) << sink.messages.front().text;
      const StructureDescription& s = setup->prepared.structure();
      FrequencyWorkspace workspace(setup->prepared);
      for (long long n = 0; n <= s.intervalCount; ++n) {
        const double f = SweepFrequency(s, n);
        const PointResult p = AnalysePoint(setup->prepared, *setup->characterisation, f, workspace);
        // beta of TE10 in the filling air, formed independently of the modal tables.
        const double k = 2.0 * kPi * f * std::sqrt(kMu0 * kEpsilon0 * s.fillingPermittivity);
        const double beta = std::sqrt(k * k - (kPi / 0.02286) * (kPi / 0.02286));
        const Cx expected = std::exp(Cx(0.0, -beta * 0.037));
        SCOPED_TRACE(AnalysisCountsText(counts) + " with " + std::to_string(sections.size()) + " sections");
        EXPECT_NEAR(std::abs(ToCx(p.s21) - expected), 0.0, 1e-10);
        EXPECT_NEAR(std::abs(ToCx(p.s11)), 0.0, 1e-10);
      }
    }
  }
}

TEST(ExtendedAnalysis, SymmetricIrisConservesPowerAndReflectsInQuadrature) {
  for (const AnalysisCounts& counts : {AnalysisCounts{16, 20000, 8}, AnalysisCounts{100, 20000, 32}}) {
    for (const PointResult& p : Sweep(SymmetricIris(), Extended(counts))) {
      SCOPED_TRACE(p.frequency);
      EXPECT_NEAR(PowerDefect(p), 0.0, 1e-12);
      // A lossless junction that reads the same from both ends: S11 S21* is purely imaginary.
      EXPECT_NEAR((ToCx(p.s11) * std::conj(ToCx(p.s21))).real(), 0.0, 1e-12);
      EXPECT_GT(std::abs(ToCx(p.s11)), 0.1);  // a real iris reflects
    }
  }
}

TEST(ExtendedAnalysis, FullTwoPortIsReciprocal) {
  CollectingMessageSink sink;
  const std::optional<std::vector<PointResult>> points =
      AnalyseSweep(Read(AsymmetricFilter()), Extended(), sink, {.fullTwoPort = true});
  ASSERT_TRUE(points);
  for (const PointResult& p : *points) {
    ASSERT_TRUE(p.fullTwoPort);
    EXPECT_NEAR(std::abs(ToCx(p.s12) - ToCx(p.s21)), 0.0, 1e-12) << p.frequency;
    EXPECT_NEAR(std::norm(ToCx(p.s22)) + std::norm(ToCx(p.s12)), 1.0, 1e-12) << p.frequency;
  }
}

TEST(ExtendedAnalysis, AsymmetricFilterIsReciprocalLosslessOrLossy) {
  for (const double conductivity : {0.0, 5.8}) {
    StructureValues forward = AsymmetricFilter();
    forward.conductivity = conductivity;
    StructureValues reversed = forward;
    reversed.portOrder = 2;
    const std::vector<PointResult> a = Sweep(forward, Extended());
    const std::vector<PointResult> b = Sweep(reversed, Extended());
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(a[i].frequency);
      EXPECT_NEAR(std::abs(ToCx(a[i].s21) - ToCx(b[i].s21)), 0.0, 1e-12);
      if (conductivity == 0.0) {
        EXPECT_NEAR(PowerDefect(a[i]), 0.0, 1e-12);
        EXPECT_NEAR(PowerDefect(b[i]), 0.0, 1e-12);
      } else {
        EXPECT_LT(PowerDefect(a[i]), -1e-6);  // the walls absorb
      }
    }
  }
}

// The extended cascade is the default cascade's chain in other arithmetic: on the same tables and
// static matrices both give the same results up to rounding, for the fundamental and a reported
// higher mode.
TEST(ExtendedAnalysis, CascadeAgreesWithTheDefaultCascadeOnTheSameTables) {
  for (const int outputMode : {1, 2}) {
    StructureValues values = AsymmetricFilter();
    values.outputMode = outputMode;
    values.startGHz = values.stopGHz = 17.0;  // the second mode propagates in the guides
    CollectingMessageSink sink;
    const std::optional<AnalysisSetup> setup = SetUpAnalysis(Read(values), RunOptions{}, sink);
    ASSERT_TRUE(setup);
    const StructureDescription& s = setup->prepared.structure();
    const Characterisation& c = *setup->characterisation;
    FrequencyWorkspace ws(setup->prepared);
    for (const double f : {9.3e9, 10.7e9, 17e9}) {
      ComputeModalConstants(s.sectionWidth.data(), s.guideHeight, s.conductivity, ws.gamma, ws.waveImpedance,
                            ws.asymptoticAdmittance, f, s.sectionCount, s.modeCount, c.modeNumbers.data(),
                            s.fillingPermittivity);
      ComputeSectionImpedances(ws.gamma, ws.waveImpedance, ws.asymptoticAdmittance, s.sectionLength.data(),
                               s.sectionCount, s.modeCount, ws.z11, ws.z12, ws.z22);
      const CascadeResult expected = CascadeStructure(f, s.modeCount, s.cascadeCount, s.outputMode, c.staticMatrices,
                                                      ws.z11, ws.z12, ws.z22, ws.waveImpedance, ws.cascade);
      ExtendedCascadeWorkspace extended(s.modeCount);
      const CascadeResult got = CascadeStructureExtended(f, s.modeCount, s.cascadeCount, s.outputMode, c.staticMatrices,
                                                         ws.z11, ws.z12, ws.z22, ws.waveImpedance, extended);
      SCOPED_TRACE(f);
      EXPECT_NEAR(std::abs(ToCx(got.s11) - ToCx(expected.s11)), 0.0, 1e-11);
      EXPECT_NEAR(std::abs(ToCx(got.s21) - ToCx(expected.s21)), 0.0, 1e-11);
      EXPECT_NEAR(std::abs(ToCx(got.reflection) - ToCx(expected.reflection)), 0.0, 1e-11);
      EXPECT_NEAR(std::abs(ToCx(got.transmission) - ToCx(expected.transmission)), 0.0, 1e-11);
    }
  }
}

// 30 irises in a row: 60 discontinuities, beyond the file's capacity of 28.
StructureValues LongChain() {
  StructureValues values;
  values.sections = {{22.86, 10.0}};
  for (int i = 0; i < 30; ++i) {
    values.sections.push_back({12.0, 2.0});
    values.sections.push_back({22.86, i == 29 ? 10.0 : 16.0});
  }
  values.startGHz = 9.5;
  values.stopGHz = 10.5;
  values.intervalCount = 3;
  return values;
}

TEST(ExtendedAnalysis, StructuresBeyondTheFileCapacitiesRunWithoutError) {
  struct Case {
    const char* name;
    StructureValues values;
    std::optional<AnalysisCounts> counts;
  };
  const Case cases[] = {{"60 discontinuities", LongChain(), std::nullopt},
                        {"64 modes", AsymmetricFilter(), AnalysisCounts{100, 20000, 64}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.counts) {
      CollectingMessageSink refused;  // the default path keeps the file's capacities
      EXPECT_FALSE(SetUpAnalysis(Read(c.values), RunOptions{}, refused));
      EXPECT_EQ(refused.messages, (std::vector<Message>{{"VELD Analysis", "Error"}}));
    }
    const std::vector<PointResult> points = Sweep(c.values, Extended(c.counts));
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.values.intervalCount) + 1);
    for (const PointResult& p : points) EXPECT_NEAR(PowerDefect(p), 0.0, 1e-12) << p.frequency;
  }
}

TEST(ExtendedAnalysis, CountsOfTheExtendedPath) {
  StructureValues values = SymmetricIris();
  values.basisCount = 120;  // above the default of 100: the file's count is kept
  values.kernelCount = 599;
  values.modeCount = 17;  // below the default of 32
  CollectingMessageSink sink;
  const std::optional<AnalysisSetup> defaults = SetUpAnalysis(Read(values), Extended(), sink);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->prepared.structure().basisCount, 120);
  EXPECT_EQ(defaults->prepared.structure().modeCount, 32);
  // Rule at the 10 mm iris in 22.86 mm with odd mode numbers: 2K - 1 >= 239 * 2.286.
  EXPECT_EQ(defaults->characterisation->kernelCounts, (std::vector<int>{274, 274}));

  // Given counts are taken exactly, the kernel count capping the rule.
  const std::optional<AnalysisSetup> capped = SetUpAnalysis(Read(values), Extended(AnalysisCounts{20, 40, 10}), sink);
  ASSERT_TRUE(capped);
  EXPECT_EQ(capped->prepared.structure().basisCount, 20);
  EXPECT_EQ(capped->characterisation->kernelCounts, (std::vector<int>{40, 40}));
  EXPECT_TRUE(sink.messages.empty());
}

TEST(ExtendedAnalysis, CeilingsAndFileCountsAreChecked) {
  struct Case {
    int basis, kernel, modes;
    std::optional<AnalysisCounts> counts;
    std::string message;
  };
  const Case cases[] = {
      {2000, 2000, 8, std::nullopt, "number of basis functions = 2000 (the extended analysis allows at most 1600)"},
      {12, 120, 300, std::nullopt, "number of modes = 300 (the extended analysis allows at most 200)"},
      {0, 120, 6, AnalysisCounts{10, 10, 10}, "number of basis functions = 0 (must be at least 1)"},
      {12, 120, 6, AnalysisCounts{10, 10, 1}, "output mode = 2 (must be from 1 to the number of modes, 1)"},
  };
  for (const Case& c : cases) {
    StructureValues values = SymmetricIris();
    values.basisCount = c.basis;
    values.kernelCount = c.kernel;
    values.modeCount = c.modes;
    if (c.counts && c.counts->modes == 1) values.outputMode = 2;
    CollectingMessageSink sink;
    EXPECT_FALSE(SetUpAnalysis(Read(values), Extended(c.counts), sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, kAnalysisCaption);
    EXPECT_NE(sink.messages[0].text.find(c.message), std::string::npos) << sink.messages[0].text;
  }
}

TEST(ExtendedAnalysis, SectionsThatDoNotOverlapGiveTheGeometryMessage) {
  StructureValues values = SymmetricIris();
  values.offsets = {{2, 30.0}, {1, 0.0}};  // the iris lies beside the guide
  CollectingMessageSink sink;
  EXPECT_FALSE(SetUpAnalysis(Read(values), Extended(), sink));
  EXPECT_EQ(sink.messages, (std::vector<Message>{{"Error in the geometry. Check the input data", kAnalysisCaption}}));
}

// A guide shifted sideways by 10 mm and back: both apertures, 12.86 mm, are narrower than both
// guides, so 44 kernel elements (below 44 * 22.86 / 12.86, rounded up: 79) make the kernel system
// singular.
StructureValues Jog() {
  StructureValues values;
  values.basisCount = 44;
  values.kernelCount = 44;
  values.modeCount = 17;
  values.sections = {{22.86, 10.0}, {22.86, 5.0}, {22.86, 10.0}};
  values.offsets = {{2, 10.0}, {2, -10.0}};
  values.startGHz = values.stopGHz = 10.0;
  values.intervalCount = 0;
  return values;
}

TEST(KernelCheck, RefusedInTheExtendedPathAndWarnedOfInTheDefaultPath) {
  // Extended with these counts: refused, naming the junction and the count it needs.
  CollectingMessageSink refused;
  EXPECT_FALSE(SetUpAnalysis(Read(Jog()), Extended(AnalysisCounts{44, 44, 17}), refused));
  ASSERT_EQ(refused.messages.size(), 1u);
  EXPECT_EQ(refused.messages[0].caption, kAnalysisCaption);
  EXPECT_NE(refused.messages[0].text.find("discontinuity 0 (sections 0 and 1"), std::string::npos);
  EXPECT_NE(refused.messages[0].text.find("singular below 79 kernel elements; the counts give 44"), std::string::npos)
      << refused.messages[0].text;
  EXPECT_TRUE(refused.warnings.empty());

  // With the cap at the bound, or the rule alone, it runs.
  CollectingMessageSink accepted;
  EXPECT_TRUE(SetUpAnalysis(Read(Jog()), Extended(AnalysisCounts{44, 79, 17}), accepted));
  EXPECT_TRUE(SetUpAnalysis(Read(Jog()), Extended(), accepted));
  EXPECT_TRUE(accepted.messages.empty());

  // Default path: one warning per junction on the kernel count's line, and the analysis runs.
  CollectingMessageSink warned;
  const std::optional<std::vector<PointResult>> points = AnalyseSweep(Read(Jog()), RunOptions{}, warned);
  ASSERT_TRUE(points);
  EXPECT_TRUE(warned.messages.empty());
  ASSERT_EQ(warned.warnings.size(), 2u);
  EXPECT_EQ(warned.warnings[0].line, 6);
  EXPECT_NE(warned.warnings[0].text.find("44 kernel elements are too few: discontinuity 0"), std::string::npos);
  EXPECT_NE(warned.warnings[1].text.find("discontinuity 1 (sections 1 and 2"), std::string::npos);
  EXPECT_NE(warned.warnings[1].text.find("singular below 79"), std::string::npos);

  // Enough kernel elements, or a junction whose aperture is one of its guides: no warning.
  for (StructureValues values : {Jog(), SymmetricIris()}) {
    values.kernelCount = values.basisCount == 44 ? 79 : 12;
    CollectingMessageSink quiet;
    EXPECT_TRUE(SetUpAnalysis(Read(values), RunOptions{}, quiet));
    EXPECT_TRUE(quiet.warnings.empty());
  }
}

// The reversed jog numbers its junctions as the file does.
TEST(KernelCheck, NamesTheFilesJunctionWhenAnalysedReversed) {
  StructureValues values = Jog();
  values.sections = {{22.86, 10.0}, {22.86, 5.0}, {22.86, 10.0}, {22.86, 10.0}};
  values.offsets = {{1, 0.0}, {2, 10.0}, {2, -10.0}};
  values.portOrder = 2;
  CollectingMessageSink warned;
  EXPECT_TRUE(SetUpAnalysis(Read(values), RunOptions{}, warned));
  ASSERT_EQ(warned.warnings.size(), 2u);
  EXPECT_NE(warned.warnings[0].text.find("discontinuity 1 (sections 1 and 2"), std::string::npos);
  EXPECT_NE(warned.warnings[1].text.find("discontinuity 2 (sections 2 and 3"), std::string::npos);
}

TEST(CountsUsed, TheCountsLineRecordsThePathAndItsCounts) {
  struct Case {
    StructureValues values;
    RunOptions options;
    const char* line;
  };
  StructureValues plainGuide;
  plainGuide.sections = {{22.86, 10.0}};
  const Case cases[] = {
      {SymmetricIris(), RunOptions{}, "Counts: 12 basis functions, 120 kernel elements, 6 modes"},
      {SymmetricIris(), Extended(),
       "Counts: extended analysis, 100 basis functions, 228 kernel elements (per junction), "
       "32 modes"},
      {AsymmetricFilter(), Extended(AnalysisCounts{20, 20000, 10}),
       "Counts: extended analysis, 20 basis functions, 39 to 46 kernel elements (per junction), 10 modes"},
      {plainGuide, Extended(),
       "Counts: extended analysis, 100 basis functions, no kernel elements (no junction), "
       "32 modes"},
  };
  for (const Case& c : cases) {
    CollectingMessageSink sink;
    const std::optional<AnalysisSetup> setup = SetUpAnalysis(Read(c.values), c.options, sink);
    ASSERT_TRUE(setup);
    EXPECT_EQ(CountsLineText(CountsOf(setup->prepared, *setup->characterisation)), c.line);
  }
}

}  // namespace
