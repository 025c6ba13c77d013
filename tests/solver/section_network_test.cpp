#include "solver/section_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace korvane;

namespace {

// WR-90 guide, air filled, at 10 GHz: mode 1 propagates, modes 2 and up are evanescent.
constexpr double kWr90Width = 22.86e-3;
constexpr double kWr90Height = 10.16e-3;
constexpr double kFrequency = 10e9;
constexpr double kCopper = 5.8;  // 1e7 S/m
constexpr double kOmegaMu0 = 2.0 * kPi * kFrequency * kMu0;

using LongComplex = std::complex<long double>;

LongComplex ToLong(Complex z) { return {z.re, z.im}; }

// Shape of the tables of these tests: more modes and sections than any test computes.
constexpr int kTableModes = 18;
constexpr int kTableSections = 30;

struct Network {
  ComplexMatrix gamma{kTableModes, kTableSections};
  ComplexMatrix waveImpedance{kTableModes, kTableSections};
  ComplexMatrix asymptoticAdmittance{kTableModes, kTableSections};
  ComplexMatrix z11{kTableModes, kTableSections};
  ComplexMatrix z12{kTableModes, kTableSections};
  ComplexMatrix z22{kTableModes, kTableSections};
  int sectionCount = 0;
  int modeCount = 0;
};

// Modal constants of a chain of equal WR-90 sections, then its section parameters.
void ComputeUniformChain(Network& network, const double length[], int sectionCount, const int modeNumbers[],
                         int modeCount, double conductivity) {
  double width[kTableSections];
  for (int i = 0; i < sectionCount; ++i) width[i] = kWr90Width;
  ComputeModalConstants(width, kWr90Height, conductivity, network.gamma, network.waveImpedance,
                        network.asymptoticAdmittance, kFrequency, sectionCount, modeCount, modeNumbers, 1.0);
  network.sectionCount = sectionCount;
  network.modeCount = modeCount;
  ComputeSectionImpedances(network.gamma, network.waveImpedance, network.asymptoticAdmittance, length, sectionCount,
                           modeCount, network.z11, network.z12, network.z22);
}

struct Parameters {
  LongComplex z11;
  LongComplex z12;
  LongComplex z22;
};

// The pi-equivalent of a line (shunts j tan(gamma L/2)/Zw less Yinf, series -j/(Zw sin gamma L)) with
// Yinf restored at the outer ends, inverted in extended precision with the library's tan and sin.
Parameters PiEquivalent(const Network& network, int j, int i, double length) {
  const LongComplex gamma = ToLong(network.gamma[j][i]);
  const LongComplex zw = ToLong(network.waveImpedance[j][i]);
  const LongComplex yInf = ToLong(network.asymptoticAdmittance[j][i]);
  const LongComplex unit{0.0L, 1.0L};
  const long double l = length;
  const LongComplex shunt = unit * std::tan(gamma * l / 2.0L) / zw - yInf;
  const LongComplex ya = i == 0 ? shunt + yInf : shunt;
  const LongComplex yb = i == network.sectionCount - 1 ? shunt + yInf : shunt;
  const LongComplex ys = -unit / (zw * std::sin(gamma * l));
  const LongComplex d = ya * ys + ya * yb + ys * yb;
  return {(ys + yb) / d, ys / d, (ya + ys) / d};
}

// |actual - expected| within `relative` of |expected|. Below 1e-140 ohm a value may come out as
// zero: the polar quotients square magnitudes without rescaling, so a tiny dividend underflows.
void ExpectNear(Complex actual, LongComplex expected, long double relative, const char* what) {
  const long double error = std::abs(ToLong(actual) - expected);
  EXPECT_LE(error, relative * std::abs(expected) + 1e-140L)
      << what << ": " << actual.re << " " << actual.im << " vs " << expected;
}

void ExpectAllNear(const Network& network, const double length[], long double relative) {
  for (int i = 0; i < network.sectionCount; ++i) {
    for (int j = 0; j < network.modeCount; ++j) {
      SCOPED_TRACE(testing::Message() << "section " << i << " mode row " << j);
      const Parameters expected = PiEquivalent(network, j, i, length[i]);
      ExpectNear(network.z11[j][i], expected.z11, relative, "z11");
      ExpectNear(network.z12[j][i], expected.z12, relative, "z12");
      ExpectNear(network.z22[j][i], expected.z22, relative, "z22");
    }
  }
}

bool IsFinite(Complex z) { return std::isfinite(z.re) && std::isfinite(z.im); }

TEST(SectionImpedances, AgreeWithThePiEquivalentOfEachLine) {
  const double length[] = {15e-3, 7.5e-3, 30e-3, 4e-3};
  const int modeNumbers[] = {1, 2, 3, 5};
  static Network network;
  for (double conductivity : {0.0, kCopper}) {
    SCOPED_TRACE(testing::Message() << "conductivity " << conductivity);
    ComputeUniformChain(network, length, 4, modeNumbers, 4, conductivity);
    ExpectAllNear(network, length, 1e-12L);
  }
}

TEST(SectionImpedances, ModerateAnglesUseTheDirectFormulasExactly) {
  // Below the overflow range the results are those of the direct formulas, bit for bit.
  const double length[] = {15e-3, 7.5e-3, 0.5};
  const int modeNumbers[] = {1, 2, 3};
  static Network network;
  ComputeUniformChain(network, length, 3, modeNumbers, 3, kCopper);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const Complex g = network.gamma[j][i];
      const Complex yInf = network.asymptoticAdmittance[j][i];
      const double l = length[i];
      const double u = g.re * l * 0.5;
      const double v = g.im * l * 0.5;
      const Complex tangent = Divide(Complex{std::sin(u) * std::cosh(v), std::cos(u) * std::sinh(v)},
                                     Complex{std::cos(u) * std::cosh(v), -(std::sin(u) * std::sinh(v))});
      const Complex admittance = Reciprocal(network.waveImpedance[j][i]);
      const Complex shunt = Complex{0.0, 1.0} * admittance * tangent - yInf;
      const double x = g.re * l;
      const double y = g.im * l;
      const Complex sine{std::sin(x) * std::cosh(y), std::cos(x) * std::sinh(y)};
      const Complex ys = Complex{-0.0, -1.0} * admittance * Reciprocal(sine);
      const Complex ya = i == 0 ? shunt + yInf : shunt;
      const Complex yb = i == 2 ? shunt + yInf : shunt;
      const Complex d = (ya * ys + ya * yb) + ys * yb;
      const Complex expected[3] = {Divide(ys + yb, d), Divide(ys, d), Divide(ya + ys, d)};
      const Complex actual[3] = {network.z11[j][i], network.z12[j][i], network.z22[j][i]};
      for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(actual[n].re, expected[n].re) << "section " << i << " mode row " << j << " z" << n;
        EXPECT_EQ(actual[n].im, expected[n].im) << "section " << i << " mode row " << j << " z" << n;
      }
    }
  }
}

TEST(SectionImpedances, LosslessSectionsAreReactiveInnerOnesSymmetric) {
  // Three equal sections: the first and the last are mirror images of each other.
  const double length[] = {15e-3, 15e-3, 15e-3};
  const int modeNumbers[] = {1, 2};
  static Network network;
  ComputeUniformChain(network, length, 3, modeNumbers, 2, 0.0);
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(testing::Message() << "mode row " << j);
    for (int i = 0; i < 3; ++i) {
      for (const Complex z : {network.z11[j][i], network.z12[j][i], network.z22[j][i]}) {
        EXPECT_LE(std::fabs(z.re), 1e-12 * std::fabs(z.im)) << "section " << i;
      }
    }
    // The inner section is symmetric.
    EXPECT_EQ(network.z11[j][1].re, network.z22[j][1].re);
    EXPECT_EQ(network.z11[j][1].im, network.z22[j][1].im);
    // The first section is not (Yinf restored at its input only); the last is its mirror image.
    EXPECT_GT(std::fabs(network.z11[j][0].im - network.z22[j][0].im), 1e-3 * std::fabs(network.z22[j][0].im));
    const double scale = std::fabs(network.z11[j][0].im);
    EXPECT_NEAR(network.z11[j][0].im, network.z22[j][2].im, 1e-13 * scale);
    EXPECT_NEAR(network.z22[j][0].im, network.z11[j][2].im, 1e-13 * scale);
    EXPECT_NEAR(network.z12[j][0].im, network.z12[j][2].im, 1e-13 * scale);
  }
}

TEST(SectionImpedances, ShortSectionsApproachFiniteLimits) {
  const int modeNumbers[] = {1, 2};
  static Network network;
  struct Case {
    double length;
    double relative;
  };
  // Length zero gives the limit itself; a nanometre lies within about 1e-6 of it.
  const Case cases[] = {{0.0, 1e-14}, {1e-9, 1e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "length " << c.length);
    const double length[] = {c.length, c.length, c.length};
    ComputeUniformChain(network, length, 3, modeNumbers, 2, kCopper);
    for (int j = 0; j < 2; ++j) {
      // 1/Yinf = j omega mu0 / kc: -1/(2 Yinf) inside the chain, -1/Yinf at its two outer ends.
      const double kc = modeNumbers[j] * kPi / kWr90Width;
      for (int i = 0; i < 3; ++i) {
        const double expected = (i == 1 ? -0.5 : -1.0) * kOmegaMu0 / kc;
        for (const Complex z : {network.z11[j][i], network.z12[j][i], network.z22[j][i]}) {
          EXPECT_NEAR(z.im, expected, c.relative * std::fabs(expected)) << "section " << i << " mode row " << j;
          EXPECT_LE(std::fabs(z.re), c.relative * std::fabs(expected));
        }
      }
    }
  }
}

TEST(SectionImpedances, StronglyEvanescentModeDecouplesTheEnds) {
  // Mode 17 in 1 m sections: |Im gamma| L is about 2327, far beyond the range of cosh.
  const double length[] = {1.0, 1.0, 1.0};
  const int modeNumbers[] = {1, 17};
  static Network network;
  ComputeUniformChain(network, length, 3, modeNumbers, 2, kCopper);
  const double decay = -network.gamma[1][0].im;
  const double kc = 17 * kPi / kWr90Width;
  // With the ends decoupled each port sees the admittance -j|beta|/(omega mu0) of the evanescent
  // mode, less Yinf = -j kc/(omega mu0) at a junction end.
  const double junctionEnd = -kOmegaMu0 / (kc - decay);
  const double outerEnd = kOmegaMu0 / decay;
  const double expected11[] = {outerEnd, junctionEnd, junctionEnd};
  const double expected22[] = {junctionEnd, junctionEnd, outerEnd};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "section " << i);
    const Complex z11 = network.z11[1][i];
    const Complex z12 = network.z12[1][i];
    const Complex z22 = network.z22[1][i];
    ASSERT_TRUE(IsFinite(z11) && IsFinite(z12) && IsFinite(z22));
    EXPECT_EQ(z12.re, 0.0);
    EXPECT_EQ(z12.im, 0.0);
    EXPECT_NEAR(z11.im, expected11[i], 1e-11 * std::fabs(expected11[i]));
    EXPECT_NEAR(z22.im, expected22[i], 1e-11 * std::fabs(expected22[i]));
    EXPECT_LE(std::fabs(z11.re), 1e-12 * std::fabs(z11.im));
  }
}

TEST(SectionImpedances, EvanescentModesAgreeWithTheDirectFormulaAtAllLengths) {
  // Mode 2 (|Im gamma| about 178 1/m) over |Im gamma| L from moderate values to far beyond the
  // range of cosh, across the change of form of 1/sin(gamma L) (near 300) and of the half-angle
  // tangent (near 600).
  const int modeNumbers[] = {2};
  static Network network;
  const double decay = std::sqrt(4.0 * kPi * kPi / (kWr90Width * kWr90Width) -
                                 4.0 * kPi * kPi * kFrequency * kFrequency * kMu0 * kEpsilon0);
  for (double angle : {50.0, 290.0, 310.0, 590.0, 610.0, 900.0}) {
    SCOPED_TRACE(testing::Message() << "|Im gamma| L about " << angle);
    const double l = angle / decay;
    const double length[] = {l, l, l};
    ComputeUniformChain(network, length, 3, modeNumbers, 1, kCopper);
    ExpectAllNear(network, length, 1e-13L);
  }
}

TEST(SectionImpedances, ModeAtCutoffGivesFiniteParameters) {
  // The cutoff value gamma = -j 1e-9 1/m with its wave impedance and the Yinf of mode 1.
  static Network network;
  const Complex gamma{-0.0, -1e-9};
  const double length[] = {10e-3, 10e-3, 10e-3};
  for (int i = 0; i < 3; ++i) {
    network.gamma[0][i] = gamma;
    network.waveImpedance[0][i] = Divide(Complex{kOmegaMu0, 0.0}, gamma);
    network.asymptoticAdmittance[0][i] = Divide(Complex{kPi / kWr90Width, 0.0}, Complex{0.0, kOmegaMu0});
  }
  network.sectionCount = 3;
  network.modeCount = 1;
  ComputeSectionImpedances(network.gamma, network.waveImpedance, network.asymptoticAdmittance, length, 3, 1,
                           network.z11, network.z12, network.z22);
  ExpectAllNear(network, length, 1e-12L);
}

TEST(SectionImpedances, SingleSectionIsThePlainLine) {
  // Neither end of a lone section meets a junction: z11 = z22 = -j Zw cot(gamma L), z12 = -j Zw / sin(gamma L).
  const int modeNumbers[] = {1, 2};
  const double length[] = {12e-3};
  static Network network;
  for (double conductivity : {0.0, kCopper}) {
    SCOPED_TRACE(testing::Message() << "conductivity " << conductivity);
    ComputeUniformChain(network, length, 1, modeNumbers, 2, conductivity);
    for (int j = 0; j < 2; ++j) {
      const LongComplex gammaL = ToLong(network.gamma[j][0]) * static_cast<long double>(length[0]);
      const LongComplex minusJZw = LongComplex{0.0L, -1.0L} * ToLong(network.waveImpedance[j][0]);
      const LongComplex through = minusJZw / std::tan(gammaL);
      ExpectNear(network.z11[j][0], through, 1e-12L, "z11");
      ExpectNear(network.z22[j][0], through, 1e-12L, "z22");
      ExpectNear(network.z12[j][0], minusJZw / std::sin(gammaL), 1e-12L, "z12");
    }
  }
  // A lone section of length zero has no finite parameters: zeros are written.
  const double noLength[] = {0.0};
  ComputeUniformChain(network, noLength, 1, modeNumbers, 2, kCopper);
  for (int j = 0; j < 2; ++j) {
    for (const Complex z : {network.z11[j][0], network.z12[j][0], network.z22[j][0]}) {
      EXPECT_TRUE(IsExactZero(z));
    }
  }
}

}  // namespace
