#include "design/coupling_design.h"

#include <cmath>

#include "solver/constants.h"

namespace korvane::design {

std::vector<double> InverterValues(const std::vector<double>& g, double wLambda) {
  // Matthaei, Young and Jones, Sec. 8.06 (half-wave cavity filters with impedance inverters,
  // the guide-wavelength form of Sec. 8.05), after Cohn 1957:
  //   K01 / Z0 = sqrt(pi w / (2 g0 g1)), K(j,j+1) / Z0 = (pi w / 2) / sqrt(g_j g_(j+1)),
  //   K(n,n+1) / Z0 = sqrt(pi w / (2 g_n g_(n+1))).
  const int n = static_cast<int>(g.size()) - 2;
  const double halfPiW = 0.5 * kPi * wLambda;
  std::vector<double> k(n + 1);
  k[0] = std::sqrt(halfPiW / (g[0] * g[1]));
  for (int j = 1; j < n; ++j) k[j] = halfPiW / std::sqrt(g[j] * g[j + 1]);
  k[n] = std::sqrt(halfPiW / (g[n] * g[n + 1]));
  return k;
}

InverterEquivalent InverterOfSymmetricTwoPort(std::complex<double> s11) {
  // An ideal inverter K / Z0 = K has the reflection (K^2 - 1) / (K^2 + 1), real and negative for
  // K < 1, so |S11| = (1 - K^2) / (1 + K^2). The lines of length phase / 2 on either side turn its
  // reflection by exp(j phase): arg S11 = pi + phase. This is the representation of any symmetric
  // lossless two-port by an inverter between two lines (Matthaei, Young and Jones, Sec. 8.03;
  // R. Levy, "Theory of direct-coupled-cavity filters", IEEE Trans. MTT-15 (1967) 340-348).
  const double magnitude = std::abs(s11);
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
