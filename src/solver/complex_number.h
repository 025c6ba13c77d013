#pragma once

#include <cmath>

#include "solver/constants.h"

namespace korvane {

// A complex number as two doubles. Arrays of Complex are plain contiguous arrays of
// (re, im) pairs. The operations below fix the rounding of every result: the analysis
// reproduces them exactly, so they are not those of std::complex.
struct Complex {
  double re;
  double im;
};

inline constexpr Complex kComplexZero{0.0, 0.0};
inline constexpr Complex kComplexOne{1.0, 0.0};
inline constexpr Complex kComplexMinusOne{-1.0, 0.0};

// Componentwise sum.
inline Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }

// Componentwise difference.
inline Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }

// (a + jb)(c + jd) = (ac - bd) + j(bc + ad).
inline Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im}; }

// True when both parts are exactly zero (a negative zero counts as zero).
inline bool IsExactZero(Complex z) { return z.re == 0.0 && z.im == 0.0; }

// sqrt(re*re + im*im), formed directly.
inline double Magnitude(Complex z) { return std::sqrt(z.re * z.re + z.im * z.im); }

// atan2(im, re) when re != 0; exactly pi/2 when re == 0 and im >= 0 (zero included),
// 3*pi/2 when re == 0 and im < 0.
inline double Angle(Complex z) {
  if (z.re != 0.0) return std::atan2(z.im, z.re);
  return z.im >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
}

// A divisor in polar form, for dividing many values by the same number.
struct PolarDivisor {
  double magnitude;
  double angle;
};

inline PolarDivisor ToPolarDivisor(Complex v) { return {Magnitude(v), Angle(v)}; }

// u / v in polar form: magnitude |u|/|v|, angle arg(u) - arg(v); a zero dividend gives exactly zero.
inline Complex Divide(Complex u, PolarDivisor v) {
  if (IsExactZero(u)) return kComplexZero;
  const double magnitude = Magnitude(u) / v.magnitude;
  const double angle = Angle(u) - v.angle;
  return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// u / v in polar form (see above).
inline Complex Divide(Complex u, Complex v) {
  if (IsExactZero(u)) return kComplexZero;
  return Divide(u, ToPolarDivisor(v));
}

// (1 + j0) / v in polar form.
inline Complex Reciprocal(Complex v) { return Divide(kComplexOne, v); }

// (1 + j0) / v for v in polar form: the value of Divide(kComplexOne, v), whose dividend has the
// magnitude sqrt(1) = 1 and the angle atan2(0, 1) = 0 exactly, so neither is formed.
inline Complex Reciprocal(PolarDivisor v) {
  const double magnitude = 1.0 / v.magnitude;
  const double angle = 0.0 - v.angle;
  return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// u / v with both in polar form (u non-zero): the value of Divide(u, v) when u's magnitude and
// angle are those of a dividend shared by many quotients.
inline Complex Divide(PolarDivisor u, PolarDivisor v) {
  const double magnitude = u.magnitude / v.magnitude;
  const double angle = u.angle - v.angle;
  return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

}  // namespace korvane
