/*
 * Computes S11 and S21 of an iris filter by cascading 2x2 chain matrices, normalised to the guide
 * impedance, afresh at each frequency. The running matrix takes in the feed line, then irises and
 * cavities in turn, then the feed line again, and is converted to scattering parameters at the
 * end. An iris width outside the guide stops the calculation with an error.
 */
#include "idealised_irises.h"

#include <cmath>
#include <complex>

#include "design/guide_wavelength.h"

namespace design_testing {

using korvane::design::FilterGeometry;
using korvane::design::GuideWavelength;
using korvane::design::PointResponse;

bool IdealisedIrisResponse(const FilterGeometry& geometry, const std::vector<double>& frequencies,
                           std::vector<PointResponse>& response, std::string& error) {
  using C = std::complex<double>;
  response.clear();
  const double a = geometry.guideWidthMm * 1e-3;
  for (double f : frequencies) {
    const double guideWavelength = GuideWavelength(f, a, 1.0);
    const double beta = 2.0 * M_PI / guideWavelength;
    C m[2][2] = {{1.0, 0.0}, {0.0, 1.0}};
    auto multiply = [&](C ea, C eb, C ec, C ed) {
      // All four products are formed from the old matrix before it is overwritten; storing them
      // one at a time would mix old and new entries.
      const C na = m[0][0] * ea + m[0][1] * ec, nb = m[0][0] * eb + m[0][1] * ed;
      const C nc = m[1][0] * ea + m[1][1] * ec, nd = m[1][0] * eb + m[1][1] * ed;
      m[0][0] = na, m[0][1] = nb, m[1][0] = nc, m[1][1] = nd;
    };
    auto line = [&](double lengthMm) {
      const double t = beta * lengthMm * 1e-3;
      multiply(std::cos(t), C(0.0, std::sin(t)), C(0.0, std::sin(t)), std::cos(t));
    };
    line(geometry.feedLengthMm);
    for (std::size_t j = 0; j < geometry.irisWidthMm.size(); ++j) {
      const double d = geometry.irisWidthMm[j];
      // Written as a negated range so that NaN is refused too. A zero width would give x = 0 and a
      // division by zero below.
      if (!(d > 0.0 && d < geometry.guideWidthMm)) {
        error = "iris wider than the guide";
        return false;
      }
      const double t = std::tan(M_PI * d / (2.0 * geometry.guideWidthMm));
      // An iris half as wide as the guide has t = tan(pi / 4) = 1, so x is simply a /
      // guideWavelength.
      const double x = a / guideWavelength * t * t;
      multiply(1.0, 0.0, 1.0 / C(0.0, x), 1.0);
      // Cavities lie between irises, so the last iris has none after it.
      if (j < geometry.cavityLengthMm.size()) line(geometry.cavityLengthMm[j]);
    }
    line(geometry.feedLengthMm);
    const C sum = m[0][0] + m[0][1] + m[1][0] + m[1][1];
    response.push_back({(m[0][0] + m[0][1] - m[1][0] - m[1][1]) / sum, 2.0 / sum});
  }
  return true;
}

}  // namespace design_testing
