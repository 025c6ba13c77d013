// The full fundamental-mode 2-port of a point: properties that hold whatever the rounding.
#include "analysis/two_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "solver/constants.h"
#include "structure_file_builder.h"

using namespace korvane;

namespace {

using testing_support::OffsetFilter;
using testing_support::StructureFileText;
using testing_support::StructureValues;
using C = std::complex<double>;

C Std(Complex z) { return {z.re, z.im}; }
// The squared magnitude, which is the share of the incident power that an S-parameter stands for.
double Norm(Complex z) { return z.re * z.re + z.im * z.im; }

// A structure read from its values, prepared and characterised, with or without the full 2-port.
struct Analysis {
  std::optional<PreparedStructure> prepared;
  std::shared_ptr<const Characterisation> characterisation;

  // Goes through the file text, so the reader is exercised along with the analysis. If reading
  // fails both members stay empty, and At, which dereferences them, must not be called.
  explicit Analysis(const StructureValues& values, bool fullTwoPort = true) {
    CollectingMessageSink sink;
    prepared = PreparedStructure::FromText(StructureFileText(values), sink);
    if (prepared) characterisation = Characterise(*prepared, sink, {.fullTwoPort = fullTwoPort});
    // The streamed text is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(sink.messages.empty()) << sink.messages.front().text;
  }

  PointResult At(double frequency) const {
    // A new workspace for each call keeps one frequency's intermediate results from reaching the
    // next.
    FrequencyWorkspace workspace(*prepared);
    return AnalysePoint(*prepared, *characterisation, frequency, workspace);
  }
};

// Works on its own copy, so the caller's lossless set stays available for comparison. A
// conductivity above zero is also the mark by which the tests below tell lossy cases from lossless
// ones.
StructureValues Lossy(StructureValues values) {
  values.conductivity = 5.8;
  values.humidity = 60.0;
  values.temperature = 40.0;
  return values;
}

// Chains of every kind the 2-port must handle.
struct Case {
  const char* name;
  StructureValues values;
};

std::vector<Case> Chains() {
  std::vector<Case> cases;
  cases.push_back({"offset irises", OffsetFilter()});
  cases.push_back({"offset irises, lossy", Lossy(OffsetFilter())});
  StructureValues thick;
  thick.sections = {{22.86, 8.0}, {11.0, 4.0}, {22.86, 14.0}, {9.0, 4.0}, {22.86, 14.0}, {11.0, 4.0}, {22.86, 8.0}};
  cases.push_back({"thick centred irises", thick});
  StructureValues mode2 = OffsetFilter();
  mode2.outputMode = 2;
  mode2.startGHz = 13.5;
  cases.push_back({"reported mode 2", mode2});
  StructureValues partial = OffsetFilter();
  partial.cascadeCount = 2;
  cases.push_back({"two of four discontinuities cascaded", partial});
  StructureValues reversed = Lossy(OffsetFilter());
  reversed.portOrder = 2;
  cases.push_back({"port order 2, lossy", reversed});
  StructureValues steps;
  // The section of length zero puts two width steps directly against each other, with no guide
  // between them to separate their fields.
  steps.sections = {{22.86, 6.0}, {19.05, 0.0}, {15.8, 9.0}, {22.86, 5.0}};
  steps.offsets = {{2, 1.0}, {2, 2.0}, {2, -4.0}};
  cases.push_back({"steps with a section of length zero, other port guide", steps});
  cases.push_back({"steps, lossy", Lossy(steps)});
  StructureValues guide;
  // One section means no discontinuity at all, so the cascade has no junction to work on.
  guide.sections = {{22.86, 17.0}};
  cases.push_back({"plain guide", guide});
  return cases;
}

// In Hz, unlike the GHz fields of StructureValues. They go straight to the point analysis and need
// not lie on the sweep: 11.7e9 is above the default stop of 11 GHz.
constexpr double kFrequencies[] = {9.3e9, 10.1e9, 11.7e9};

TEST(TwoPort, ReciprocalForEveryKindOfChain) {
  for (const Case& c : Chains()) {
    const Analysis analysis(c.values);
    ASSERT_TRUE(analysis.characterisation) << c.name;
    for (const double f : kFrequencies) {
      const PointResult p = analysis.At(f);
      ASSERT_TRUE(p.fullTwoPort);
      ASSERT_TRUE(HasPropagatingTwoPort(p)) << c.name << " " << f;
      // The difference is taken between complex values, so the phases must agree as well as the
      // magnitudes.
      EXPECT_LT(std::abs(Std(p.s12) - Std(p.s21)), 1e-12) << c.name << " " << f;
    }
  }
}

TEST(TwoPort, ForwardHalfIsTheDefaultAnalysisBitForBit) {
  for (const Case& c : Chains()) {
    const Analysis full(c.values);
    const Analysis reported(c.values, false);
    // Asking for the full 2-port must not raise the number of static matrix builds, so the
    // reversed junctions have to come from the forward ones.
    EXPECT_EQ(full.characterisation->staticMatrixBuildCount, reported.characterisation->staticMatrixBuildCount);
    for (const double f : kFrequencies) {
      const PointResult a = full.At(f);
      const PointResult b = reported.At(f);
      EXPECT_FALSE(b.fullTwoPort);
      // Compared with EXPECT_EQ and no tolerance: the extra work for the second port must not
      // change even the last bit of the values the default analysis gives.
      for (const auto& [x, y] : {std::pair{a.reflection, b.reflection},
                                 {a.transmission, b.transmission},
                                 {a.s11, b.s11},
                                 {a.s21, b.s21},
                                 {a.inputPort.waveImpedance, b.inputPort.waveImpedance},
                                 {a.outputPort.gamma, b.outputPort.gamma}}) {
        EXPECT_EQ(x.re, y.re) << c.name;
        EXPECT_EQ(x.im, y.im) << c.name;
      }
      EXPECT_EQ(a.zeroRowCount, b.zeroRowCount);
    }
  }
}

TEST(TwoPort, ReversedJunctionsAreTheForwardOnesWithTheirPortsExchanged) {
  const Analysis analysis(OffsetFilter());
  const Characterisation& c = *analysis.characterisation;
  const int nc = static_cast<int>(c.staticMatrices.size());
  ASSERT_EQ(static_cast<int>(c.reversedStaticMatrices.size()), nc);
  const int w = analysis.prepared->structure().modeCount;
  for (int d = 0; d < nc; ++d) {
    // Seen from the other end the junctions come in opposite order: with nc = 4, reversed junction
    // 0 is forward junction 3.
    const RealMatrix& forward = c.staticMatrices[nc - 1 - d];
    const RealMatrix& reversed = c.reversedStaticMatrices[d];
    for (int k = 0; k < 2 * w; ++k) {
      // Each matrix has one block of w rows and columns per port, and a shift by w modulo 2w swaps
      // the blocks. With w = 6, index 0 maps to 6 and index 7 to 1. The match must be exact, since
      // exchanging ports only moves entries.
      for (int l = 0; l < 2 * w; ++l) EXPECT_EQ(reversed[k][l], forward[(k + w) % (2 * w)][(l + w) % (2 * w)]);
    }
  }
}

// Symmetric about the middle: thick centred irises, and irises moved off the axis and back.
TEST(TwoPort, SymmetricStructureReflectsAlikeAtBothPorts) {
  StructureValues centred;
  centred.sections = {{22.86, 8.0}, {11.0, 4.0}, {22.86, 14.0}, {9.0, 4.0}, {22.86, 14.0}, {11.0, 4.0}, {22.86, 8.0}};
  StructureValues shifted;
  shifted.sections = {{22.86, 9.0}, {12.0, 2.0}, {22.86, 9.0}};
  // The second offset undoes the first, bringing the last guide back onto the axis of the first,
  // which makes the structure its own mirror image.
  shifted.offsets = {{2, 3.0}, {2, -3.0}};
  for (const StructureValues& values : {centred, shifted, Lossy(shifted)}) {
    const Analysis analysis(values);
    for (const double f : kFrequencies) {
      const PointResult p = analysis.At(f);
      EXPECT_LT(std::abs(Std(p.s11) - Std(p.s22)), 1e-12) << f;
      EXPECT_GT(std::abs(Std(p.s11)), 1e-3);  // a reflection to compare
    }
  }
  // An asymmetric chain does not.
  const PointResult p = Analysis(OffsetFilter()).At(10.1e9);
  // Guards against S22 being merely a copy of S11, which the symmetric cases alone would let
  // through.
  EXPECT_GT(std::abs(Std(p.s11) - Std(p.s22)), 1e-3);
}

TEST(TwoPort, PowerIsConservedWithLosslessWallsAndLostWithLossyOnes) {
  for (const Case& c : Chains()) {
    const bool lossy = c.values.conductivity > 0.0;
    const Analysis analysis(c.values);
    for (const double f : kFrequencies) {
      const PointResult p = analysis.At(f);
      // Unit power sent into one port leaves as the reflected and the transmitted wave, so each
      // sum is the fraction that comes out again. Port 2 has its own sum because S22 and S12 come
      // from the reversed direction.
      const double fromPort1 = Norm(p.s11) + Norm(p.s21);
      const double fromPort2 = Norm(p.s22) + Norm(p.s12);
      if (lossy) {
        // The margin of 1e-6 is far above rounding error, so only real absorption can satisfy it.
        EXPECT_LT(fromPort1, 1.0 - 1e-6) << c.name << " " << f;
        EXPECT_LT(fromPort2, 1.0 - 1e-6) << c.name << " " << f;
        // The lower bound keeps the lossy check from passing on values that are zero or far too
        // small.
        EXPECT_GT(fromPort2, 0.9) << c.name << " " << f;
      } else {
        EXPECT_NEAR(fromPort1, 1.0, 1e-12) << c.name << " " << f;
        EXPECT_NEAR(fromPort2, 1.0, 1e-12) << c.name << " " << f;
      }
    }
  }
}

// A plain guide of length L: S21 = S12 = exp(-j beta L) with beta = sqrt(k^2 - (pi/a)^2) of the
// filling air, and exp(-(alpha + j beta) L) with lossy walls; no reflection at either port.
TEST(TwoPort, PlainGuideDelaysByItsPropagationConstant) {
  StructureValues values;
  values.sections = {{22.86, 31.0}};
  for (const StructureValues& v : {values, Lossy(values)}) {
    const Analysis analysis(v);
    const StructureDescription& s = analysis.prepared->structure();
    // Length and width are taken from the prepared structure, not from the 31.0 and 22.86 above,
    // so that they are in the units the analysis itself uses.
    const double length = s.sectionLength[0];
    for (const double f : kFrequencies) {
      const PointResult p = analysis.At(f);
      const double k = 2.0 * kPi * f * std::sqrt(kMu0 * kEpsilon0 * s.fillingPermittivity);
      const double beta = std::sqrt(k * k - (kPi / s.sectionWidth[0]) * (kPi / s.sectionWidth[0]));
      // The same beta is expected with lossy walls: loss shows in the imaginary part of gamma
      // alone.
      EXPECT_NEAR(p.inputPort.gamma.re, beta, 1e-12 * beta);
      // gamma is beta - j alpha, so the sign is turned to get a positive attenuation.
      const double alpha = -p.inputPort.gamma.im;
      if (v.conductivity > 0.0) {
        EXPECT_GT(alpha, 1e-3);
      } else {
        // Exact on purpose: lossless walls must leave no trace of attenuation. A negated zero
        // still compares equal to 0.0.
        EXPECT_EQ(alpha, 0.0);
      }
      const C expected = std::exp(C(-alpha * length, -beta * length));
      EXPECT_LT(std::abs(Std(p.s21) - expected), 1e-12) << f;
      EXPECT_LT(std::abs(Std(p.s12) - expected), 1e-12) << f;
      EXPECT_LT(std::abs(Std(p.s11)), 1e-12);
      EXPECT_LT(std::abs(Std(p.s22)), 1e-12);
    }
  }
}

TEST(TwoPort, ThroughConnectionIsTheSameFromBothEnds) {
  StructureValues values;
  values.sections = {{22.86, 0.0}};
  // With length zero the propagation factor is exp(0) = 1, so the results at the far port can be
  // compared exactly, without a tolerance.
  const PointResult p = Analysis(values).At(10e9);
  EXPECT_EQ(Std(p.s22), C(0.0, 0.0));
  EXPECT_EQ(Std(p.s12), C(1.0, 0.0));
}

// Moving port 1 back by dL along its guide turns S11 by exp(-2 j gamma dL) and S21, S12 by
// exp(-j gamma dL), and leaves S22 as it is.
TEST(TwoPort, LengtheningTheInputGuideMovesOnlyPortOne) {
  for (const StructureValues& base : {OffsetFilter(), Lossy(OffsetFilter())}) {
    StructureValues longer = base;
    longer.sections[0].length += 3.7;
    const Analysis a(base);
    const Analysis b(longer);
    // The difference of the two prepared lengths is used in place of 3.7, which keeps it in the
    // units that gamma needs.
    const double dl = b.prepared->structure().sectionLength[0] - a.prepared->structure().sectionLength[0];
    for (const double f : kFrequencies) {
      const PointResult p = a.At(f);
      const PointResult q = b.At(f);
      const C gamma = Std(p.inputPort.gamma);  // beta - j alpha: the wave goes as exp(-j gamma z)
      // The factor for one pass through the added guide. Since -j(beta - j alpha) = -alpha - j
      // beta, it both attenuates and delays. A wave reflected at port 1 passes twice, hence the
      // square for S11, while a transmitted wave passes once.
      const C once = std::exp(C(0.0, -1.0) * gamma * dl);
      EXPECT_LT(std::abs(Std(q.s11) - Std(p.s11) * once * once), 1e-11) << f;
      EXPECT_LT(std::abs(Std(q.s21) - Std(p.s21) * once), 1e-11) << f;
      EXPECT_LT(std::abs(Std(q.s12) - Std(p.s12) * once), 1e-11) << f;
      EXPECT_LT(std::abs(Std(q.s22) - Std(p.s22)), 1e-11) << f;
    }
  }
}

// Port order 2 analyses the geometry reversed: its 2-port is the forward one with the ports exchanged.
TEST(TwoPort, PortOrderTwoExchangesThePorts) {
  for (const StructureValues& forward : {OffsetFilter(), Lossy(OffsetFilter())}) {
    StructureValues reversed = forward;
    reversed.portOrder = 2;
    const Analysis a(forward);
    const Analysis b(reversed);
    for (const double f : kFrequencies) {
      const PointResult p = a.At(f);
      const PointResult q = b.At(f);
      // Both the reflections and the transmissions change places. The limit is looser than within
      // one analysis, because the two runs cascade the chain in opposite order and round
      // differently.
      EXPECT_LT(std::abs(Std(q.s11) - Std(p.s22)), 1e-10) << f;
      EXPECT_LT(std::abs(Std(q.s22) - Std(p.s11)), 1e-10) << f;
      EXPECT_LT(std::abs(Std(q.s21) - Std(p.s12)), 1e-10) << f;
      EXPECT_LT(std::abs(Std(q.s12) - Std(p.s21)), 1e-10) << f;
    }
  }
}

// With Nc < N the 2-port is that of the cascaded sections 0 .. Nc alone; with port order 2 as well,
// those are the last Nc + 1 sections of the file, reversed.
TEST(TwoPort, PartlyCascadedChainIsTheChainAnalysed) {
  StructureValues partial = OffsetFilter();
  partial.cascadeCount = 2;
  StructureValues head = partial;
  // Back to -1, so that the count follows the sections that are left: three sections give two
  // discontinuities, all of them cascaded.
  head.cascadeCount = -1;
  // Two cascaded discontinuities join sections 0, 1 and 2, so three sections and two offsets
  // remain.
  head.sections.resize(3);
  head.offsets.resize(2);

  StructureValues partialReversed = partial;
  partialReversed.portOrder = 2;
  StructureValues tail = OffsetFilter();
  // Reversal starts at the file's end, so two discontinuities cover sections 4, 3 and 2. The
  // centred junction from width 10.0 to 22.86 is written below as an explicit offset of half the
  // difference, 6.43, and the offset of 8.0 changes sign because it is now crossed the other way.
  tail.sections = {tail.sections[4], tail.sections[3], tail.sections[2]};
  // The file's last two offsets, reversed and negated: the centred one of section 4 and 8 mm.
  tail.offsets = {{2, 0.5 * (22.86 - 10.0)}, {2, -8.0}};
  tail.cascadeCount = -1;

  // Each pair sets a partly cascaded chain beside a shorter one that is cascaded in full, and all
  // four S-parameters must agree. Any influence from the sections left out would show here.
  for (const auto& [analysed, alone] : {std::pair{partial, head}, {partialReversed, tail}}) {
    const Analysis a(analysed);
    const Analysis b(alone);
    for (const double f : kFrequencies) {
      const PointResult p = a.At(f);
      const PointResult q = b.At(f);
      for (const auto& [x, y] : {std::pair{p.s11, q.s11}, {p.s21, q.s21}, {p.s12, q.s12}, {p.s22, q.s22}}) {
        EXPECT_LT(std::abs(Std(x) - Std(y)), 1e-10) << f;
      }
    }
  }
}

}  // namespace
