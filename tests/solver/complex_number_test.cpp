#include "solver/complex_number.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvane;

namespace {

TEST(ComplexAngle, SpecialCasesOnTheImaginaryAxis) {
  struct Case {
    Complex z;
    double angle;
  };
  const Case cases[] = {
      {{0.0, 0.0}, kPi / 2.0},   // the angle of zero
      {{-0.0, 0.0}, kPi / 2.0},  // a negative zero real part is zero
      {{0.0, 2.5}, kPi / 2.0},
      {{-0.0, -1e-9}, 3.0 * kPi / 2.0},
      {{0.0, -3.0}, 3.0 * kPi / 2.0},
      {{1.0, 1.0}, kPi / 4.0},
      {{-1.0, -0.0}, -kPi},  // atan2 keeps the sign of a negative zero imaginary part
      {{-1.0, 0.0}, kPi},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Angle(c.z), c.angle) << c.z.re << " " << c.z.im;
  }
}

TEST(ComplexArithmetic, ProductAndMagnitudeFormedDirectly) {
  const Complex a{1.5, -2.0};
  const Complex b{-0.25, 4.0};
  const Complex p = a * b;
  EXPECT_EQ(p.re, 1.5 * -0.25 - (-2.0) * 4.0);
  EXPECT_EQ(p.im, -2.0 * -0.25 + 1.5 * 4.0);
  EXPECT_EQ(Magnitude({3.0, 4.0}), 5.0);
  EXPECT_EQ(Magnitude({1e-200, 0.0}), 0.0);  // the square underflows: no hypot rescaling
}

TEST(ComplexDivide, PolarQuotientMatchesTheExactValue) {
  const Complex u{3.0, -7.0};
  const Complex v{-2.0, 5.0};
  const Complex q = Divide(u, v);
  // (3 - 7j) / (-2 + 5j) = (-41 - 1j) / 29
  EXPECT_NEAR(q.re, -41.0 / 29.0, 1e-15);
  EXPECT_NEAR(q.im, -1.0 / 29.0, 1e-15);
  // The result is formed from magnitude and angle, not by the algebraic formula.
  const double m = Magnitude(u) / Magnitude(v);
  const double t = Angle(u) - Angle(v);
  EXPECT_EQ(q.re, m * std::cos(t));
  EXPECT_EQ(q.im, m * std::sin(t));
}

TEST(ComplexDivide, ZeroDividendGivesExactZero) {
  for (const Complex zero : {Complex{0.0, 0.0}, Complex{-0.0, 0.0}, Complex{0.0, -0.0}}) {
    const Complex q = Divide(zero, Complex{-3.0, 1.0});
    EXPECT_EQ(q.re, 0.0);
    EXPECT_EQ(q.im, 0.0);
    EXPECT_FALSE(std::signbit(q.re));
    EXPECT_FALSE(std::signbit(q.im));
  }
}

TEST(ComplexDivide, ReciprocalIsTheQuotientOfOne) {
  const Complex v{0.0, 2.0};
  const Complex r = Reciprocal(v);
  EXPECT_EQ(r.re, 0.5 * std::cos(-kPi / 2.0));  // a rounding residue, not exactly zero
  EXPECT_EQ(r.im, -0.5);
  const Complex same = Divide(kComplexOne, v);
  EXPECT_EQ(r.re, same.re);
  EXPECT_EQ(r.im, same.im);
  const Complex w{-4.0, -3.0};
  const Complex rw = Reciprocal(w);
  EXPECT_NEAR(rw.re, -4.0 / 25.0, 1e-16);
  EXPECT_NEAR(rw.im, 3.0 / 25.0, 1e-16);
}

TEST(Constants, ValuesAsDefined) {
  EXPECT_EQ(kPi, 3.141592653589793);
  const double four = 4.0;
  volatile double pi = kPi;  // formed at run time in the stated order
  EXPECT_EQ(kMu0, four * pi * 1e-7);
  EXPECT_EQ(kEpsilon0, 8.85418782e-12);
  EXPECT_EQ(kEqualityTolerance, 1e-10);
}

}  // namespace
