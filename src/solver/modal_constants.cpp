#include "solver/modal_constants.h"

#include <cmath>

namespace korvane {

namespace {

// |beta| given to a mode exactly at cutoff, so that it counts as (barely) evanescent and the
// wave impedance omega mu0 / gamma has a nonzero divisor.
constexpr double kCutoffBeta = 1e-9;

// Conductor attenuation (Np/m) of a propagating TE_m0 mode with beta^2 > 0:
// Rs (1 + (2b/a)(fc/f)^2) / (eta b sqrt(1 - (fc/f)^2)), formed through p = (lambda/lambdaC)^2.
double ConductorAttenuation(double width, double height, int modeNumber, double wavelength, double surfaceResistance,
                            double mediumImpedance) {
  const double cutoffWavelength = 2.0 * width / modeNumber;
  const double p = wavelength * wavelength / cutoffWavelength / cutoffWavelength;
  const double oneMinusP = 1.0 - p;
  // Within an ulp of cutoff beta^2 can be positive while 1 - p is not: no loss term then.
  if (oneMinusP <= 0.0) return 0.0;
  const double q = std::sqrt(oneMinusP);
  return (surfaceResistance / (mediumImpedance * height)) * ((2.0 * height / width + 1.0) * p / q + q);
}

// Wavenumber 2 pi f / v of the filling (1/m), v = 1 / sqrt(epsilon mu0).
double MediumWavenumber(double frequency, double relativePermittivity) {
  const double speed = 1.0 / std::sqrt(kEpsilon0 * relativePermittivity * kMu0);
  return (2.0 * kPi * frequency) / speed;
}

}  // namespace

double RoughnessFactor(double roughness, double conductivity, double frequency) {
  if (!(roughness > 0.0) || !(conductivity > 0.0) || !(frequency > 0.0)) return 1.0;
  const double skinDepth = std::sqrt(1.0 / (kPi * frequency * kMu0 * conductivity * 1e7));
  const double ratio = roughness / skinDepth;
  return 1.0 + 2.0 / kPi * std::atan(1.4 * ratio * ratio);
}

double SurfaceResistance(double conductivity, double frequency, double relativePermittivity, double roughness) {
  if (!(conductivity > 0.0)) return 0.0;
  const double wavelength = 2.0 * kPi / MediumWavenumber(frequency, relativePermittivity);
  // Skin-effect resistance sqrt(pi f mu0 / sigma) with sigma in units of 1e7 S/m; the constant is
  // sqrt(pi mu0 c0 1e-7) to four figures, f taken as c0 / lambda.
  double resistance = 0.01088 * std::sqrt(1.0 / (conductivity * wavelength));
  if (roughness > 0.0) resistance *= RoughnessFactor(roughness, conductivity, frequency);
  return resistance;
}

double ModalBetaSquared(int section, int modeNumber, double wavenumber, const double width[]) {
  const double a = width[section];
  return wavenumber * wavenumber - static_cast<double>(modeNumber * modeNumber) * kPi * kPi / (a * a);
}

void ComputeModalConstants(const double width[], double height, double conductivity, ComplexRows gamma,
                           ComplexRows waveImpedance, ComplexRows asymptoticAdmittance, double frequency,
                           int sectionCount, int modeCount, const int modeNumbers[], double relativePermittivity,
                           double roughness) {
  const double mu0 = kMu0;
  const double epsilon = kEpsilon0 * relativePermittivity;
  const double wavenumber = MediumWavenumber(frequency, relativePermittivity);
  const double wavelength = 2.0 * kPi / wavenumber;
  const double mediumImpedance = std::sqrt(mu0 / epsilon);
  const double surfaceResistance = SurfaceResistance(conductivity, frequency, relativePermittivity, roughness);
  const double omegaMu0 = 2.0 * kPi * frequency * mu0;
  const bool lossy = height > 0.0 && conductivity > 0.0;
  // The divisor j omega mu0 and the dividend omega mu0 + j0 are shared by all modes and sections:
  // each is put in polar form once.
  const PolarDivisor jOmegaMu0 = ToPolarDivisor(Complex{0.0, omegaMu0});
  const Complex omegaMu0Real{omegaMu0, 0.0};
  const PolarDivisor omegaMu0Polar = ToPolarDivisor(omegaMu0Real);

  for (int i = 0; i < sectionCount; ++i) {
    // Propagation constant: gamma = beta - j alpha when propagating, -j |beta| when evanescent.
    for (int j = 0; j < modeCount; ++j) {
      const int m = modeNumbers[j];
      const double betaSquared = ModalBetaSquared(i, m, wavenumber, width);
      Complex g;
      if (betaSquared > 0.0) {
        const double alpha =
            lossy ? ConductorAttenuation(width[i], height, m, wavelength, surfaceResistance, mediumImpedance) : 0.0;
        g = {std::sqrt(betaSquared), -alpha};
      } else if (betaSquared == 0.0) {
        g = {-0.0, -kCutoffBeta};
      } else {
        g = {-0.0, -std::sqrt(-betaSquared)};
      }
      gamma[j][i] = g;
    }
    // Asymptotic admittance kc / (j omega mu0), a polar quotient (its real part is a rounding residue).
    for (int j = 0; j < modeCount; ++j) {
      const double cutoffWavenumber = modeNumbers[j] * kPi / width[i];
      asymptoticAdmittance[j][i] = Divide(Complex{cutoffWavenumber, 0.0}, jOmegaMu0);
    }
    // Wave impedance omega mu0 / gamma.
    for (int j = 0; j < modeCount; ++j) {
      waveImpedance[j][i] =
          IsExactZero(omegaMu0Real) ? kComplexZero : Divide(omegaMu0Polar, ToPolarDivisor(gamma[j][i]));
    }
  }
}

}  // namespace korvane
