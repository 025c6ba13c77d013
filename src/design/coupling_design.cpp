#include "design/coupling_design.h"

#include <algorithm>
#include <cmath>

#include "solver/constants.h"

namespace korvane::design {

std::vector<double> InverterValues(const std::vector<double>& g, double wLambda) {
  // Matthaei, Young and Jones, Sec. 8.06 (half-wave cavity filters with impedance inverters),
  // after Cohn 1957: K01 / Z0 = sqrt(pi w / (2 g0 g1)), K(j,j+1) / Z0 = (pi w / 2) / sqrt(g_j g_(j+1)),
  // K(n,n+1) / Z0 = sqrt(pi w / (2 g_n g_(n+1))): the general form below with every slope pi / 2.
  const int n = static_cast<int>(g.size()) - 2;
  return InverterValues(g, wLambda, std::vector<double>(n, 0.5 * kPi));
}

std::vector<double> InverterValues(const std::vector<double>& g, double wLambda, const std::vector<double>& slope) {
  // Matthaei, Young and Jones, Sec. 8.02 (band-pass filters from low-pass prototypes with impedance
  // inverters and series resonators of reactance slope parameters x_j, cut-off w1' = 1):
  //   K01 = sqrt(Z0 w x1 / (g0 g1)), K(j,j+1) = w sqrt(x_j x_(j+1) / (g_j g_(j+1))),
  //   K(n,n+1) = sqrt(w x_n Z0 / (g_n g_(n+1))), here with Z0 = 1 and x_j normalised to Z0.
  const int n = static_cast<int>(g.size()) - 2;
  std::vector<double> k(n + 1);
  k[0] = std::sqrt(wLambda * slope[0] / (g[0] * g[1]));
  for (int j = 1; j < n; ++j) k[j] = wLambda * std::sqrt(slope[j - 1] * slope[j] / (g[j] * g[j + 1]));
  k[n] = std::sqrt(wLambda * slope[n - 1] / (g[n] * g[n + 1]));
  return k;
}

double CavitySlope(double lengthM, double phaseSlopeBefore, double phaseSlopeAfter, double beta0) {
  // The reactance slope parameter of a resonator, x = (w0 / 2) dX / dw at resonance (Matthaei, Young
  // and Jones, Sec. 5.08), for a line resonator between inverters whose reactance near resonance is
  // Z0 tan(theta - pi) ~ Z0 (theta - pi), in the variable beta that the guide-wavelength band uses:
  // x / Z0 = (beta0 / 2) d theta / d beta, with theta = beta l - (phi_before + phi_after) / 2 (each iris
  // holds lines of -phi / 2 on either side of its inverter). Phases that scale with beta, as lines
  // would (the book's assumption), give theta = pi beta / beta0 and x / Z0 = pi / 2.
  return 0.5 * beta0 * (lengthM - 0.5 * (phaseSlopeBefore + phaseSlopeAfter));
}

InverterEquivalent InverterOfSymmetricTwoPort(std::complex<double> s11) {
  // An ideal inverter K / Z0 = K has the reflection (K^2 - 1) / (K^2 + 1), real and negative for
  // K < 1, so |S11| = (1 - K^2) / (1 + K^2). The lines of length phase / 2 on either side turn its
  // reflection by exp(j phase): arg S11 = pi + phase. This is the representation of any symmetric
  // lossless two-port by an inverter between two lines (Matthaei, Young and Jones, Sec. 8.03;
  // R. Levy, "Theory of direct-coupled-cavity filters", IEEE Trans. MTT-15 (1967) 340-348).
  // |S11| may exceed 1 by a rounding error at a nearly closed iris: taken as 1 (no coupling).
  const double magnitude = std::min(std::abs(s11), 1.0);
  InverterEquivalent equivalent;
  equivalent.inverter = std::sqrt((1.0 - magnitude) / (1.0 + magnitude));
  double phase = std::arg(s11) - kPi;  // in (-2 pi, 0]
  if (phase <= -kPi) phase += 2.0 * kPi;
  equivalent.phase = phase;
  return equivalent;
}

InverterEquivalent InverterOfShuntReactance(double reactance) {
  // Matthaei, Young and Jones, Fig. 8.03-1 (shunt inductance as an inverter):
  //   phi = -atan(2 X / Z0), K / Z0 = |tan(phi / 2)|.
  InverterEquivalent equivalent;
  equivalent.phase = -std::atan(2.0 * reactance);
  equivalent.inverter = std::abs(std::tan(0.5 * equivalent.phase));
  return equivalent;
}

double ShuntReactanceOfInverter(double inverter) {
  // The inverse of the above, Matthaei, Young and Jones, Sec. 8.06: X / Z0 = (K / Z0) / (1 - (K / Z0)^2).
  return inverter / (1.0 - inverter * inverter);
}

std::vector<double> CavityLengths(const std::vector<double>& irisPhase, double centreGuideWavelength) {
  // Each cavity with the lines of the inverters on either side is a half guide wavelength at the
  // centre: theta_j = pi + (phi(j-1,j) + phi(j,j+1)) / 2, i.e. Matthaei, Young and Jones, Sec. 8.06,
  // theta_j = pi - (atan(2 X(j-1,j) / Z0) + atan(2 X(j,j+1) / Z0)) / 2, and l_j = theta_j lambda_g0 / 2 pi.
  const int n = static_cast<int>(irisPhase.size()) - 1;
  std::vector<double> lengths(n);
  for (int j = 0; j < n; ++j) {
    const double theta = kPi + 0.5 * (irisPhase[j] + irisPhase[j + 1]);
    lengths[j] = theta * centreGuideWavelength / (2.0 * kPi);
  }
  return lengths;
}

}  // namespace korvane::design
