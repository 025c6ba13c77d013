#include "solver/modal_constants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using namespace korvane;

namespace {

// WR-90 guide, air filled, at 10 GHz.
constexpr double kWr90Width = 22.86e-3;
constexpr double kWr90Height = 10.16e-3;
constexpr double kFrequency = 10e9;
constexpr double kCopper = 5.8;  // 1e7 S/m

// Shape of the tables of these tests: more modes and sections than any test computes, so that
// writes outside the computed block show.
constexpr int kTableModes = 18;
constexpr int kTableSections = 30;

struct Tables {
  ComplexMatrix gamma{kTableModes, kTableSections};
  ComplexMatrix waveImpedance{kTableModes, kTableSections};
  ComplexMatrix asymptoticAdmittance{kTableModes, kTableSections};
};

void FillTables(Tables& tables, Complex value) {
  for (int j = 0; j < kTableModes; ++j) {
    for (int i = 0; i < kTableSections; ++i) {
      tables.gamma[j][i] = value;
      tables.waveImpedance[j][i] = value;
      tables.asymptoticAdmittance[j][i] = value;
    }
  }
}

void Compute(Tables& tables, const double width[], int sectionCount, double height, double conductivity,
             const int modeNumbers[], int modeCount, double frequency, double relativePermittivity) {
  ComputeModalConstants(width, height, conductivity, tables.gamma, tables.waveImpedance, tables.asymptoticAdmittance,
                        frequency, sectionCount, modeCount, modeNumbers, relativePermittivity);
}

double Wavenumber(double frequency, double relativePermittivity) {
  return 2.0 * kPi * frequency * std::sqrt(kMu0 * kEpsilon0 * relativePermittivity);
}

// Textbook conductor attenuation of TE_m0: Rs (1 + (2b/a)(fc/f)^2) / (eta b sqrt(1 - (fc/f)^2)), with the
// given surface resistance.
double TextbookAttenuation(double a, double b, int m, double frequency, double relativePermittivity,
                           double surfaceResistance) {
  const double eta = std::sqrt(kMu0 / (kEpsilon0 * relativePermittivity));
  const double ratio = m * kPi / a / Wavenumber(frequency, relativePermittivity);  // fc / f
  return surfaceResistance * (1.0 + 2.0 * b / a * ratio * ratio) / (eta * b * std::sqrt(1.0 - ratio * ratio));
}

// Surface resistance with the four-figure constant 0.01088 / sqrt(sigma lambda).
double RoundedSurfaceResistance(double conductivity, double frequency, double relativePermittivity) {
  const double wavelength = 2.0 * kPi / Wavenumber(frequency, relativePermittivity);
  return 0.01088 / std::sqrt(conductivity * wavelength);
}

std::complex<double> ToStd(Complex z) { return {z.re, z.im}; }

void ExpectRelativelyNear(std::complex<double> actual, std::complex<double> expected, double relative) {
  EXPECT_LE(std::abs(actual - expected), relative * std::abs(expected)) << actual << " vs " << expected;
}

TEST(ModalConstants, Wr90ModesAgainstClosedForms) {
  struct Case {
    double height;
    double conductivity;
    bool lossy;
  };
  const Case cases[] = {
      {kWr90Height, kCopper, true},
      {kWr90Height, 0.0, false},
      {kWr90Height, -1.0, false},
      {0.0, kCopper, false},
  };
  // Two sections of different width, so that the column of every value is checked too.
  const double widths[] = {kWr90Width, 15.8e-3};
  const int modeNumbers[] = {1, 2};
  const double k = Wavenumber(kFrequency, 1.0);
  const double omegaMu0 = 2.0 * kPi * kFrequency * kMu0;
  static Tables tables;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "height " << c.height << " conductivity " << c.conductivity);
    const Complex sentinel{7.0, -7.0};
    FillTables(tables, sentinel);
    Compute(tables, widths, 2, c.height, c.conductivity, modeNumbers, 2, kFrequency, 1.0);
    for (int i = 0; i < 2; ++i) {
      const double a = widths[i];
      const double kc1 = kPi / a;
      // Mode 1 propagates.
      const double beta = std::sqrt(k * k - kc1 * kc1);
      const Complex gamma1 = tables.gamma[0][i];
      EXPECT_NEAR(gamma1.re, beta, 1e-13 * beta);
      const Complex zw1 = tables.waveImpedance[0][i];
      ExpectRelativelyNear(ToStd(zw1), omegaMu0 / ToStd(gamma1), 1e-13);
      if (c.lossy) {
        const double alpha = TextbookAttenuation(a, c.height, 1, kFrequency, 1.0,
                                                 RoundedSurfaceResistance(c.conductivity, kFrequency, 1.0));
        EXPECT_NEAR(gamma1.im, -alpha, 1e-12 * alpha);
        EXPECT_GT(zw1.im, 0.0);
      } else {
        EXPECT_EQ(gamma1.im, 0.0);
        EXPECT_EQ(zw1.im, 0.0);
        const double eta = std::sqrt(kMu0 / kEpsilon0);
        EXPECT_NEAR(zw1.re, eta * k / beta, 1e-13 * zw1.re);
      }
      // The asymptotic admittance -j kc / (omega mu0), with a rounding residue as its real part.
      const Complex yInf1 = tables.asymptoticAdmittance[0][i];
      EXPECT_NEAR(yInf1.im, -kc1 / omegaMu0, 1e-15 * kc1 / omegaMu0);
      EXPECT_NE(yInf1.re, 0.0);
      EXPECT_LT(std::fabs(yInf1.re), 1e-15 * std::fabs(yInf1.im));

      // Mode 2 is below cutoff in both sections: gamma = -j |beta| with a negative zero real part.
      const double kc2 = 2.0 * kPi / a;
      const Complex gamma2 = tables.gamma[1][i];
      EXPECT_EQ(gamma2.re, 0.0);
      EXPECT_TRUE(std::signbit(gamma2.re));
      const double decay = std::sqrt(kc2 * kc2 - k * k);
      EXPECT_NEAR(gamma2.im, -decay, 1e-13 * decay);
      const Complex zw2 = tables.waveImpedance[1][i];
      EXPECT_NEAR(zw2.im, omegaMu0 / decay, 1e-13 * zw2.im);
      EXPECT_LT(std::fabs(zw2.re), 1e-15 * zw2.im);
      const Complex yInf2 = tables.asymptoticAdmittance[1][i];
      EXPECT_NEAR(yInf2.im, 2.0 * yInf1.im, 1e-15 * std::fabs(yInf2.im));
    }
    // Rows and columns beyond the counts are left untouched.
    for (const ComplexMatrix* table : {&tables.gamma, &tables.waveImpedance, &tables.asymptoticAdmittance}) {
      EXPECT_EQ((*table)[2][0].re, sentinel.re);
      EXPECT_EQ((*table)[0][2].im, sentinel.im);
    }
  }
}

TEST(ModalConstants, ValuesFollowTheFixedOperationOrder) {
  // The analysis reproduces results bit for bit: every value is formed in one fixed order.
  const double width[] = {kWr90Width};
  const int modeNumbers[] = {1, 2};
  const double frequency = 8.123e9;
  static Tables tables;
  Compute(tables, width, 1, kWr90Height, kCopper, modeNumbers, 2, frequency, 1.0006);
  const double epsilon = 8.85418782e-12 * 1.0006;
  const double k = (2.0 * kPi * frequency) / (1.0 / std::sqrt(epsilon * kMu0));
  const double lambda = 2.0 * kPi / k;
  const double eta = std::sqrt(kMu0 / epsilon);
  const double rs = 0.01088 * std::sqrt(1.0 / (kCopper * lambda));
  const double omegaMu0 = ((2.0 * kPi) * frequency) * kMu0;
  const double a = kWr90Width;
  const double b = kWr90Height;
  const double p = lambda * lambda / (2.0 * a / 1) / (2.0 * a / 1);
  const double q = std::sqrt(1.0 - p);
  const double alpha = (rs / (eta * b)) * (((2.0 * b / a + 1.0) * p) / q + q);
  const Complex gamma1{std::sqrt(k * k - 1.0 * kPi * kPi / (a * a)), -alpha};
  const Complex gamma2{-0.0, -std::sqrt(-(k * k - 4.0 * kPi * kPi / (a * a)))};
  const Complex jOmegaMu0{0.0, omegaMu0};
  const Complex expected[2][3] = {
      {gamma1, Divide(Complex{omegaMu0, 0.0}, gamma1), Divide(Complex{1.0 * kPi / a, 0.0}, jOmegaMu0)},
      {gamma2, Divide(Complex{omegaMu0, 0.0}, gamma2), Divide(Complex{2.0 * kPi / a, 0.0}, jOmegaMu0)},
  };
  for (int j = 0; j < 2; ++j) {
    const Complex actual[3] = {tables.gamma[j][0], tables.waveImpedance[j][0], tables.asymptoticAdmittance[j][0]};
    for (int n = 0; n < 3; ++n) {
      EXPECT_EQ(actual[n].re, expected[j][n].re) << "mode row " << j << " value " << n;
      EXPECT_EQ(actual[n].im, expected[j][n].im) << "mode row " << j << " value " << n;
    }
  }
}

TEST(ModalConstants, AttenuationMatchesTheTextbookFormula) {
  struct Case {
    double frequency;
    double relativePermittivity;
  };
  const Case cases[] = {{8.2e9, 1.0}, {10e9, 1.0}, {12.4e9, 1.0}, {15e9, 1.0}, {10e9, 2.08}};
  const double width[] = {kWr90Width};
  const int modeNumbers[] = {1, 2};
  static Tables tables;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frequency << " Hz, permittivity " << c.relativePermittivity);
    Compute(tables, width, 1, kWr90Height, kCopper, modeNumbers, 2, c.frequency, c.relativePermittivity);
    const double k = Wavenumber(c.frequency, c.relativePermittivity);
    for (int j = 0; j < 2; ++j) {
      const int m = modeNumbers[j];
      if (k <= m * kPi / kWr90Width) continue;  // evanescent: no attenuation term
      const double alpha = -tables.gamma[j][0].im;
      // Skin-effect resistance of copper, sqrt(pi f mu0 / sigma), taken at the frequency c0 / lambda =
      // f sqrt(er) of the wavelength in the filling; the routine's four-figure constant differs from it
      // by about 7e-5 relative.
      const double wallFrequency = c.frequency * std::sqrt(c.relativePermittivity);
      const double exactRs = std::sqrt(kPi * wallFrequency * kMu0 / (kCopper * 1e7));
      const double textbook =
          TextbookAttenuation(kWr90Width, kWr90Height, m, c.frequency, c.relativePermittivity, exactRs);
      EXPECT_NEAR(alpha, textbook, 1e-4 * textbook) << "mode " << m;
      const double roundedRs = RoundedSurfaceResistance(kCopper, c.frequency, c.relativePermittivity);
      const double rounded =
          TextbookAttenuation(kWr90Width, kWr90Height, m, c.frequency, c.relativePermittivity, roundedRs);
      EXPECT_NEAR(alpha, rounded, 1e-12 * rounded) << "mode " << m;
    }
  }
  // The familiar figure for copper WR-90 at 10 GHz: about 0.108 dB/m.
  Compute(tables, width, 1, kWr90Height, kCopper, modeNumbers, 1, 10e9, 1.0);
  EXPECT_NEAR(-tables.gamma[0][0].im * 20.0 / std::log(10.0), 0.108, 0.001);
}

TEST(ModalConstants, BetaSquaredOfTheIndexedSection) {
  const double widths[] = {kWr90Width, 15.8e-3, 40e-3};
  const double k = 300.0;
  for (int i = 0; i < 3; ++i) {
    for (int m : {1, 3, 17}) {
      const double kc = m * kPi / widths[i];
      const double expected = k * k - kc * kc;
      EXPECT_NEAR(ModalBetaSquared(i, m, k, widths), expected, 1e-13 * std::fabs(expected) + 1e-9);
    }
  }
}

TEST(ModalConstants, ModesAtAndNearCutoffGiveFiniteValues) {
  // Widths within 40 ulps of the cutoff width of mode 1 at 100 frequencies: for some, beta^2 is
  // exactly zero; for others it is positive while rounding puts 1 - (lambda/lambdaC)^2 at zero.
  const int modeNumbers[] = {1};
  static Tables tables;
  int exactCutoffs = 0;
  for (int step = 0; step < 100; ++step) {
    const double frequency = 7e9 + step * 1e6;
    // The wavenumber as the routine forms it.
    const double k = (2.0 * kPi * frequency) / (1.0 / std::sqrt(kEpsilon0 * 1.0 * kMu0));
    double width[] = {kPi / k};
    for (int ulp = 0; ulp < 40; ++ulp) width[0] = std::nextafter(width[0], 0.0);
    for (int ulp = 0; ulp < 80; ++ulp, width[0] = std::nextafter(width[0], 1.0)) {
      Compute(tables, width, 1, kWr90Height, kCopper, modeNumbers, 1, frequency, 1.0);
      const Complex g = tables.gamma[0][0];
      const Complex zw = tables.waveImpedance[0][0];
      ASSERT_TRUE(std::isfinite(g.re) && std::isfinite(g.im) && std::isfinite(zw.re) && std::isfinite(zw.im))
          << frequency << " Hz, width " << width[0];
      ASSERT_LE(g.im, 0.0) << frequency << " Hz, width " << width[0];
      if (ModalBetaSquared(0, 1, k, width) != 0.0) continue;
      // Exactly at cutoff: evanescent with |beta| = 1e-9 1/m.
      ++exactCutoffs;
      EXPECT_EQ(g.re, 0.0);
      EXPECT_TRUE(std::signbit(g.re));
      EXPECT_EQ(g.im, -1e-9);
      const double omegaMu0 = 2.0 * kPi * frequency * kMu0;
      EXPECT_NEAR(zw.im, omegaMu0 / 1e-9, 1e-13 * omegaMu0 / 1e-9);
    }
  }
  EXPECT_GT(exactCutoffs, 0);
}

}  // namespace
