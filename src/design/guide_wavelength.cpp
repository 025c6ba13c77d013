#include "design/guide_wavelength.h"

#include <cmath>

#include "solver/constants.h"

namespace korvane::design {

namespace {

// Wavelength (m) in the filling at frequency f: the speed of light formed from the same mu0 and
// eps0 the analysis uses, so that design and analysis agree on every guide wavelength.
double MediumWavelength(double frequencyHz, double permittivity) {
  return 1.0 / (frequencyHz * std::sqrt(kMu0 * kEpsilon0 * permittivity));
}

}  // namespace

double GuideWavelength(double frequencyHz, double widthM, double permittivity) {
  const double lambda = MediumWavelength(frequencyHz, permittivity);
  const double ratio = lambda / (2.0 * widthM);
  return lambda / std::sqrt(1.0 - ratio * ratio);
}

double FrequencyOfGuideWavelength(double guideWavelengthM, double widthM, double permittivity) {
  const double cutoffWavelength = 2.0 * widthM;
  const double inverseLambda =
      std::sqrt(1.0 / (guideWavelengthM * guideWavelengthM) + 1.0 / (cutoffWavelength * cutoffWavelength));
  return inverseLambda / std::sqrt(kMu0 * kEpsilon0 * permittivity);
}

GuideWavelengthBand MapPassBand(double f1, double f2, double widthM, double permittivity) {
  // The band-pass mapping of waveguide filters with half-wave cavities, in which the guide wavelength
  // takes the place of frequency: Matthaei, Young and Jones, "Microwave Filters, Impedance-Matching
  // Networks, and Coupling Structures", Sec. 8.06, after S. B. Cohn, "Direct-coupled-resonator
  // filters", Proc. IRE 45 (1957) 187-196, with the guide-wavelength fractional bandwidth
  // w_lambda = (lambda_g1 - lambda_g2) / lambda_g0. The cavities' electrical length 2 pi l / lambda_g is
  // linear in 1 / lambda_g, so the centre is taken midway in 1 / lambda_g (the cavities' phase
  // midway between its values at the edges) and w_lambda in the same variable; the book's mean of
  // lambda_g1 and lambda_g2 differs by (w_lambda / 2)^2 relatively, which on idealised irises puts the
  // band about 1 % of its width low and costs a 5-pole 3 dB of return loss at its upper edge.
  GuideWavelengthBand band;
  band.lowerGuideWavelength = GuideWavelength(f1, widthM, permittivity);
  band.upperGuideWavelength = GuideWavelength(f2, widthM, permittivity);
  const double lowerWavenumber = 1.0 / band.lowerGuideWavelength;
  const double upperWavenumber = 1.0 / band.upperGuideWavelength;
  band.centreGuideWavelength = 2.0 / (lowerWavenumber + upperWavenumber);
  band.centreFrequency = FrequencyOfGuideWavelength(band.centreGuideWavelength, widthM, permittivity);
  band.fractionalBandwidth = (upperWavenumber - lowerWavenumber) * band.centreGuideWavelength;
  return band;
}

}  // namespace korvane::design
