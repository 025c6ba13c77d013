// Guide wavelengths, impedance inverters and cavity lengths of the classical direct-coupled design.
#include "design/coupling_design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "design/chebyshev_prototype.h"
#include "design/guide_wavelength.h"

namespace {

using namespace korvane::design;
using Complex = std::complex<double>;

constexpr double kWr90 = 22.86e-3;

TEST(GuideWavelength, WR90AtTenGigahertzAndItsInverse) {
  // Textbook value: 39.7 mm in air-filled WR-90 at 10 GHz (cut-off 6.557 GHz).
  EXPECT_NEAR(GuideWavelength(10e9, kWr90, 1.0), 39.71e-3, 0.01e-3);
  for (double f : {7e9, 10e9, 12.4e9}) {
    for (double eps : {1.0, 1.000536, 2.1}) {
      EXPECT_NEAR(FrequencyOfGuideWavelength(GuideWavelength(f, kWr90, eps), kWr90, eps), f, f * 1e-14);
    }
  }
}

TEST(GuideWavelength, BandMapsToTheMeanGuideWavelength) {
  const GuideWavelengthBand band = MapPassBand(9.8e9, 10.2e9, kWr90, 1.0);
  EXPECT_GT(band.lowerGuideWavelength, band.upperGuideWavelength);
  EXPECT_DOUBLE_EQ(1.0 / band.centreGuideWavelength,
                   0.5 * (1.0 / band.lowerGuideWavelength + 1.0 / band.upperGuideWavelength));
  EXPECT_DOUBLE_EQ(GuideWavelength(band.centreFrequency, kWr90, 1.0), band.centreGuideWavelength);
  // The mean guide wavelength lies below the arithmetic centre frequency; the guide-wavelength
  // bandwidth exceeds the frequency bandwidth by about (lambda_g0 / lambda0)^2 = 1.75 in WR-90.
  EXPECT_LT(band.centreFrequency, 10e9);
  EXPECT_GT(band.centreFrequency, 9.98e9);
  EXPECT_NEAR(band.fractionalBandwidth, 0.04 * 1.754, 0.002);
}

TEST(Inverters, ValuesOfAThreePole) {
  // g = 1, 0.6291, 0.9702, 0.6291, 1 (0.01 dB) at w = 0.1: hand-evaluated formulas.
  const std::vector<double> g = {1.0, 0.6291, 0.9702, 0.6291, 1.0};
  const std::vector<double> k = InverterValues(g, 0.1);
  ASSERT_EQ(k.size(), 4u);
  EXPECT_NEAR(k[0], std::sqrt(M_PI * 0.1 / (2 * 0.6291)), 1e-15);
  EXPECT_NEAR(k[1], M_PI * 0.1 / 2 / std::sqrt(0.6291 * 0.9702), 1e-15);
  EXPECT_DOUBLE_EQ(k[2], k[1]);
  EXPECT_DOUBLE_EQ(k[3], k[0]);
}

// Scattering of a shunt normalised reactance x between matched guides.
void ShuntScattering(double x, Complex& s11, Complex& s21) {
  const Complex y = 1.0 / Complex(0.0, x);
  s11 = -y / (2.0 + y);
  s21 = 2.0 / (2.0 + y);
}

TEST(Inverters, ShuntReactanceByItsScatteringAndByTheClosedForm) {
  for (double x : {0.02, 0.1, 0.3, 1.0, 5.0}) {
    Complex s11, s21;
    ShuntScattering(x, s11, s21);
    const InverterEquivalent fromScattering = InverterOfSymmetricTwoPort(s11);
    const InverterEquivalent closedForm = InverterOfShuntReactance(x);
    EXPECT_NEAR(fromScattering.inverter, closedForm.inverter, 1e-13) << x;
    EXPECT_NEAR(fromScattering.phase, closedForm.phase, 1e-13) << x;
    EXPECT_LT(closedForm.phase, 0.0);
    EXPECT_NEAR(ShuntReactanceOfInverter(closedForm.inverter), x, 1e-12 * (1 + x));
  }
}

TEST(Inverters, ReflectionRoundedAboveOneIsANearlyClosedIris) {
  // A nearly closed iris analysed at high counts can give |S11| a rounding error above 1.
  const InverterEquivalent closed = InverterOfSymmetricTwoPort(std::polar(1.0 + 4e-16, 0.5));
  EXPECT_EQ(closed.inverter, 0.0);
  EXPECT_NEAR(closed.phase, 0.5 - M_PI, 1e-15);
}

TEST(Inverters, ThickObstacleAgreesWithItsTNetworkForm) {
  // A symmetric T network (series arms j xs, shunt arm j xp) represents a thick obstacle. Its
  // inverter by the T-network formulas of J. Uher, J. Bornemann and U. Rosenberg, "Waveguide
  // Components for Antenna Feed Systems", Artech House 1993: phi = -atan(2 xp + xs) - atan(xs),
  // K = |tan(phi / 2 + atan(xs))|; here from its scattering.
  for (const auto& [xs, xp] : std::vector<std::pair<double, double>>{{-0.05, 0.1}, {-0.2, 0.4}, {0.03, 0.25}}) {
    // Z matrix: z11 = z22 = j(xs + xp), z21 = j xp; S = (Z - 1)(Z + 1)^-1 for the symmetric case by
    // even and odd impedances ze = z11 + z21, zo = z11 - z21.
    const Complex ze(0.0, xs + 2.0 * xp), zo(0.0, xs);
    const Complex ge = (ze - 1.0) / (ze + 1.0), go = (zo - 1.0) / (zo + 1.0);
    const Complex s11 = 0.5 * (ge + go);
    const InverterEquivalent equivalent = InverterOfSymmetricTwoPort(s11);
    const double phi = -std::atan(2.0 * xp + xs) - std::atan(xs);
    EXPECT_NEAR(equivalent.phase, phi, 1e-13);
    EXPECT_NEAR(equivalent.inverter, std::abs(std::tan(0.5 * phi + std::atan(xs))), 1e-13);
  }
}

// |S11| (dB) of the filter of shunt reactances x (frequency-independent) and cavities of lengths
// (m) in a WR-90 guide, at frequency f.
double ShuntFilterReflectionDb(const std::vector<double>& x, const std::vector<double>& lengths, double f) {
  Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
  auto multiply = [&](Complex ea, Complex eb, Complex ec, Complex ed) {
    const Complex na = a * ea + b * ec, nb = a * eb + b * ed, nc = c * ea + d * ec, nd = c * eb + d * ed;
    a = na, b = nb, c = nc, d = nd;
  };
  const double beta = 2.0 * M_PI / GuideWavelength(f, kWr90, 1.0);
  for (std::size_t j = 0; j < x.size(); ++j) {
    multiply(1.0, 0.0, 1.0 / Complex(0.0, x[j]), 1.0);
    if (j < lengths.size()) {
      const double t = beta * lengths[j];
      multiply(std::cos(t), Complex(0.0, std::sin(t)), Complex(0.0, std::sin(t)), std::cos(t));
    }
  }
  const Complex s11 = (a + b - c - d) / (a + b + c + d);
  return 20.0 * std::log10(std::abs(s11));
}

TEST(Synthesis, IdealIrisFilterIsEquiripplePassBand) {
  // The whole classical chain with idealised irises (frequency-independent shunt reactances): the
  // response reaches the return loss at the band edges and inside it, within the narrow-band
  // approximations of the method (about 1.5 % of a 2 % band on the edges, 1 dB on the ripple
  // maxima; 3 dB better in band where the edges fall outside it).
  const double f1 = 9.9e9, f2 = 10.1e9, width = f2 - f1;
  for (int order : {3, 5, 7}) {
    const GuideWavelengthBand band = MapPassBand(f1, f2, kWr90, 1.0);
    const std::vector<double> g = ChebyshevPrototype(order, RippleFromReturnLoss(20.0));
    std::vector<double> x, phase;
    for (double k : InverterValues(g, band.fractionalBandwidth)) {
      x.push_back(ShuntReactanceOfInverter(k));
      phase.push_back(InverterOfShuntReactance(x.back()).phase);
    }
    const std::vector<double> lengths = CavityLengths(phase, band.centreGuideWavelength);
    ASSERT_EQ(lengths.size(), static_cast<std::size_t>(order));
    for (double length : lengths) EXPECT_LT(length, 0.5 * band.centreGuideWavelength);

    // Outermost points at or below -20 dB of a fine sweep, and the worst reflection inside f1 .. f2.
    double lowEdge = 0.0, highEdge = 0.0, worst = -300.0;
    for (int i = 0; i <= 2000; ++i) {
      const double f = f1 - width + 3.0 * width * i / 2000;
      const double reflection = ShuntFilterReflectionDb(x, lengths, f);
      if (reflection <= -20.0) {
        if (lowEdge == 0.0) lowEdge = f;
        highEdge = f;
      }
      if (f >= f1 && f <= f2) worst = std::max(worst, reflection);
    }
    EXPECT_NEAR(lowEdge, f1, 0.02 * width) << order;
    EXPECT_NEAR(highEdge, f2, 0.02 * width) << order;
    EXPECT_GE(worst, -23.0) << order;
    EXPECT_LE(worst, -19.0) << order;
    EXPECT_LT(ShuntFilterReflectionDb(x, lengths, band.centreFrequency), -40.0) << order;
  }
}

}  // namespace
