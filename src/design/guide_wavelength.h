#pragma once

namespace korvane::design {

// Wavelength of the fundamental (TE10) mode of a rectangular guide of broad-wall width widthM (m)
// filled with a medium of relative permittivity permittivity, at frequency frequencyHz:
// lambda_g = lambda / sqrt(1 - (lambda / 2a)^2) with lambda = c / (f sqrt(eps_r)). Requires a
// frequency above the cut-off.
double GuideWavelength(double frequencyHz, double widthM, double permittivity);

// The frequency (Hz) at which the fundamental mode has the guide wavelength guideWavelengthM:
// the inverse of GuideWavelength, 1 / lambda^2 = 1 / lambda_g^2 + 1 / (2a)^2.
double FrequencyOfGuideWavelength(double guideWavelengthM, double widthM, double permittivity);

// A pass band f1 .. f2 in the guide-wavelength variable of a direct-coupled cavity filter.
struct GuideWavelengthBand {
  double lowerGuideWavelength = 0.0;   // lambda_g1 at f1 (m), the longer one
  double upperGuideWavelength = 0.0;   // lambda_g2 at f2 (m)
  double centreGuideWavelength = 0.0;  // lambda_g0: 1 / lambda_g0 = (1 / lambda_g1 + 1 / lambda_g2) / 2 (m)
  double centreFrequency = 0.0;        // f0 (Hz), where the guide wavelength is lambda_g0
  double fractionalBandwidth = 0.0;    // w_lambda = lambda_g0 (1 / lambda_g2 - 1 / lambda_g1)
};

// Maps the pass band f1 .. f2 (Hz, f1 < f2, both above the cut-off) to the guide wavelength.
GuideWavelengthBand MapPassBand(double f1, double f2, double widthM, double permittivity);

}  // namespace korvane::design
