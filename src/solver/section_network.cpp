#include "solver/section_network.h"

#include <cmath>

namespace korvane {

namespace {

// Largest |imaginary part| of an angle for which sine and cosine are formed directly from
// cosh and sinh. Beyond about 355 the squared magnitudes of the direct products overflow, so
// larger angles (strongly evanescent modes in long sections) use a form scaled by exp(-|y|).
constexpr double kDirectFormLimit = 300.0;

// tan(u + jv) as the polar quotient of sin(u + jv) and cos(u + jv).
Complex Tangent(double u, double v) {
  if (std::fabs(v) <= kDirectFormLimit) {
    const Complex sine{std::sin(u) * std::cosh(v), std::cos(u) * std::sinh(v)};
    const Complex cosine{std::cos(u) * std::cosh(v), -(std::sin(u) * std::sinh(v))};
    return Divide(sine, cosine);
  }
  // Sine and cosine both divided by exp(|v|)/2: cosh v -> 1 + t, sinh v -> sign(v)(1 - t) with
  // t = exp(-2|v|). The quotient tends to sign(v) j.
  const double t = std::exp(-2.0 * std::fabs(v));
  const double coshPart = 1.0 + t;
  const double sinhPart = v < 0.0 ? -(1.0 - t) : 1.0 - t;
  const Complex sine{std::sin(u) * coshPart, std::cos(u) * sinhPart};
  const Complex cosine{std::cos(u) * coshPart, -(std::sin(u) * sinhPart)};
  return Divide(sine, cosine);
}

// (1 + j0) / sin(x + jy), tending to zero as |y| grows.
Complex ReciprocalSine(double x, double y) {
  if (std::fabs(y) <= kDirectFormLimit) {
    return Reciprocal(ToPolarDivisor(Complex{std::sin(x) * std::cosh(y), std::cos(x) * std::sinh(y)}));
  }
  // sin(x + jy) = (exp(|y|)/2) * s with s formed as in Tangent; 1/sin = (1/s) * 2 exp(-|y|),
  // which underflows to zero for very large |y|.
  const double t = std::exp(-2.0 * std::fabs(y));
  const double sinhPart = y < 0.0 ? -(1.0 - t) : 1.0 - t;
  const Complex scaled = Reciprocal(ToPolarDivisor(Complex{std::sin(x) * (1.0 + t), std::cos(x) * sinhPart}));
  const double factor = 2.0 * std::exp(-std::fabs(y));
  return {scaled.re * factor, scaled.im * factor};
}

}  // namespace

void ComputeSectionImpedances(ConstComplexRows gamma, ConstComplexRows waveImpedance,
                              ConstComplexRows asymptoticAdmittance, const double length[], int sectionCount,
                              int modeCount, ComplexRows z11, ComplexRows z12, ComplexRows z22) {
  const Complex plusJ{0.0, 1.0};
  const Complex minusJ{-0.0, -1.0};
  for (int i = 0; i < sectionCount; ++i) {
    const double l = length[i];
    const bool inputEnd = i == 0;
    const bool outputEnd = i == sectionCount - 1;
    for (int j = 0; j < modeCount; ++j) {
      const Complex g = gamma[j][i];
      const Complex yInf = asymptoticAdmittance[j][i];

      if (l == 0.0) {
        // As L -> 0 the series branch grows like 1/L and all three parameters tend to
        // 1 / (Ya + Yb) with Ya, Yb -> -Yinf at a junction end and -> 0 at an outer end.
        // A single section of length zero has no finite limit (Ya + Yb -> 0); zeros are
        // written there and the caller treats such a section as a through connection.
        Complex limit = kComplexZero;
        if (inputEnd != outputEnd) {
          limit = Divide(kComplexMinusOne, yInf);
        } else if (!inputEnd) {
          limit = Divide(kComplexMinusOne, yInf + yInf);
        }
        z11[j][i] = limit;
        z12[j][i] = limit;
        z22[j][i] = limit;
        continue;
      }

      // Shunt branches j tan(gamma L / 2) / Zw of the pi-equivalent, with Yinf taken out.
      const Complex tangent = Tangent(g.re * l * 0.5, g.im * l * 0.5);
      const Complex modalAdmittance = Reciprocal(ToPolarDivisor(waveImpedance[j][i]));
      const Complex a = plusJ * modalAdmittance;
      const Complex b = minusJ * modalAdmittance;
      Complex ya = a * tangent - yInf;
      // Series branch -j / (Zw sin gamma L).
      const Complex ys = b * ReciprocalSine(g.re * l, g.im * l);
      // The port-2 shunt is the same formula with the same operands, hence the same value.
      Complex yb = ya;
      // The filter's outer ends meet no junction: restore Yinf there. A single section has
      // both ends outer.
      if (inputEnd) ya = ya + asymptoticAdmittance[j][0];
      if (outputEnd) yb = yb + asymptoticAdmittance[j][sectionCount - 1];

      // Invert the admittance matrix [[Ya + Ys, -Ys], [-Ys, Yb + Ys]].
      const PolarDivisor determinant = ToPolarDivisor((ya * ys + ya * yb) + ys * yb);
      z11[j][i] = Divide(ys + yb, determinant);
      z12[j][i] = Divide(ys, determinant);
      z22[j][i] = Divide(ya + ys, determinant);
    }
  }
}

}  // namespace korvane
