#pragma once

#include <complex>
#include <vector>

namespace korvane::design {

// Normalised impedance-inverter values K(j,j+1) / Z0, j = 0 .. n, of the n + 1 couplings of a
// direct-coupled half-wave cavity filter with the low-pass prototype g (g0 .. g(n+1)) and the
// guide-wavelength fractional bandwidth wLambda.
std::vector<double> InverterValues(const std::vector<double>& g, double wLambda);

// The same for cavities of any normalised reactance slope parameters slope[j] (j = 0 .. n-1; pi / 2
// for a cavity that is a half guide wavelength of uniform line): the general inverter-coupled band-pass.
std::vector<double> InverterValues(const std::vector<double>& g, double wLambda, const std::vector<double>& slope);

// The normalised reactance slope parameter of a cavity of length lengthM between irises whose phases
// change with the propagation constant beta as phaseSlopeBefore and phaseSlopeAfter (d phi / d beta, m),
// at the centre propagation constant beta0 (1/m): (beta0 / 2) d theta / d beta, theta the cavity's
// electrical length including the lines of the inverters on either side.
double CavitySlope(double lengthM, double phaseSlopeBefore, double phaseSlopeAfter, double beta0);

// An obstacle between two guides, seen from reference planes at its faces, as an ideal impedance
// inverter between two lines of electrical length -phase / 2 each (rad): the inverter is the obstacle
// with lines of phase / 2 added on either side (the phi of Matthaei, Young and Jones). The phase is
// negative for an inductive iris: the cavities beside it are shortened to stay resonant.
struct InverterEquivalent {
  double inverter = 0.0;  // K / Z0, 0 < K < 1
  double phase = 0.0;     // phi, in (-pi, pi]
};

// The equivalent of a lossless, symmetric, reciprocal two-port from its reflection s11 (reference
// planes at its faces; waves travelling as exp(-j beta z)).
InverterEquivalent InverterOfSymmetricTwoPort(std::complex<double> s11);

// The equivalent of a shunt reactance X / Z0 = reactance in a uniform guide (an idealised thin
// inductive iris).
InverterEquivalent InverterOfShuntReactance(double reactance);

// The shunt reactance X / Z0 whose inverter value is inverter (0 < inverter < 1).
double ShuntReactanceOfInverter(double inverter);

// Physical lengths (m) of the n cavities between the n + 1 couplings whose phases are irisPhase,
// resonant (a half guide wavelength of the inverter network) at the guide wavelength
// centreGuideWavelength (m).
std::vector<double> CavityLengths(const std::vector<double>& irisPhase, double centreGuideWavelength);

}  // namespace korvane::design
