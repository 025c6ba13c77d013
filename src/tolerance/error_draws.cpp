/*
 * Turns a run's seed and a sample's number into random errors. The ErrorStream constructor mixes
 * the two into one engine seed; after that each draw takes one engine output through Uniform, and
 * SymmetricUniform or TruncatedNormal reshapes it. TruncatedNormal goes on to NormalQuantile,
 * whose tails need SeriesLog. The engine is the only state, so a draw's value depends on how many
 * draws came before it, and reordering the arithmetic can change the last bits of a sample.
 */
#include "tolerance/error_draws.h"

#include <cmath>

namespace korvane {

namespace {

// SplitMix64's output for state z (Steele, Lea, Flood: "Fast splittable pseudorandom number
// generators", OOPSLA 2014).
std::uint64_t SplitMix64(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Horner evaluation of c[0] + c[1] r + ... + c[7] r^7.
double Polynomial(const double (&c)[8], double r) {
  double value = c[7];
  for (int i = 6; i >= 0; --i) value = value * r + c[i];
  return value;
}

// AS241's coefficients: numerator and denominator of the central region (|p - 1/2| <= 0.425), of the
// tails up to about 5 sigma, and of the far tails.
constexpr double kCentralA[8] = {3.3871328727963666080e+0, 1.3314166789178437745e+2, 1.9715909503065514427e+3,
                                 1.3731693765509461125e+4, 4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                 3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double kCentralB[8] = {1.0,
                                 4.2313330701600911252e+1,
                                 6.8718700749205790830e+2,
                                 5.3941960214247511077e+3,
                                 2.1213794301586595867e+4,
                                 3.9307895800092710610e+4,
                                 2.8729085735721942674e+4,
                                 5.2264952788528545610e+3};
constexpr double kTailC[8] = {1.42343711074968357734e+0, 4.63033784615654529590e+0, 5.76949722146069140550e+0,
                              3.64784832476320460504e+0, 1.27045825245236838258e+0, 2.41780725177450611770e-1,
                              2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double kTailD[8] = {1.0,
                              2.05319162663775882187e+0,
                              1.67638483018380384940e+0,
                              6.89767334985100004550e-1,
                              1.48103976427480074590e-1,
                              1.51986665636164571966e-2,
                              5.47593808499534494600e-4,
                              1.05075007164441684324e-9};
constexpr double kFarE[8] = {6.65790464350110377720e+0, 5.46378491116411436990e+0, 1.78482653991729133580e+0,
                             2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                             2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double kFarF[8] = {1.0,
                             5.99832206555887937690e-1,
                             1.36929880922735805310e-1,
                             1.48753612908506148525e-2,
                             7.86869131145613259100e-4,
                             1.84631831751005468180e-5,
                             1.42151175831644588870e-7,
                             2.04426310338993978564e-15};

}  // namespace

double SeriesLog(double x) {
  constexpr double kLn2 = 0.6931471805599453094;
  constexpr double kSqrtHalf = 0.7071067811865475244;
  int exponent = 0;
  double m = std::frexp(x, &exponent);  // x = m 2^exponent, m in [1/2, 1): exact
  // Folding m into [sqrt(1/2), sqrt(2)) keeps s small enough for the fixed number of terms. x = 5
  // gives m = 0.625 and exponent 3, which become 1.25 and 2, so s = 1/9 and the result is 1.3863 +
  // 0.2231 = 1.6094.
  if (m < kSqrtHalf) {
    m = m * 2.0;  // exact
    --exponent;
  }
  const double s = (m - 1.0) / (m + 1.0);  // |s| <= 0.1716
  const double s2 = s * s;
  // atanh(s) / s = 1 + s^2/3 + s^4/5 + ...; 13 terms leave less than 1e-20 of it.
  double series = 1.0 / 25.0;
  for (int k = 11; k >= 0; --k) series = series * s2 + 1.0 / (2 * k + 1);
  return static_cast<double>(exponent) * kLn2 + 2.0 * s * series;
}

double NormalQuantile(double p) {
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    // 0.180625 is 0.425 squared, so r falls from that value at the median to 0 at the edges of the
    // region.
    const double r = 0.180625 - q * q;
    return q * Polynomial(kCentralA, r) / Polynomial(kCentralB, r);
  }
  // The tails work on the smaller tail probability and restore the sign at the end. p = 0.00135
  // gives r = sqrt(6.61) = 2.57, the near tail; r passes 5 only for probabilities below about
  // exp(-25).
  double r = q < 0.0 ? p : 1.0 - p;
  r = std::sqrt(-SeriesLog(r));
  double x = 0.0;
  if (r <= 5.0) {
    r = r - 1.6;
    x = Polynomial(kTailC, r) / Polynomial(kTailD, r);
  } else {
    r = r - 5.0;
    x = Polynomial(kFarE, r) / Polynomial(kFarF, r);
  }
  return q < 0.0 ? -x : x;
}

// The product and sum wrap modulo 2^64, which unsigned arithmetic defines, so large sample numbers
// need no special case.
ErrorStream::ErrorStream(std::uint64_t seed, std::uint64_t sample)
    : engine_(SplitMix64(seed + 0x9E3779B97F4A7C15ULL * sample)) {}

double ErrorStream::Uniform() {
  constexpr double kScale = 1.0 / 4503599627370496.0;            // 2^-52
  // The shift leaves 52 bits and the added half takes the 53rd, all that a double holds; with one
  // more bit kept, the top value would round up to 1.
  return (static_cast<double>(engine_() >> 12) + 0.5) * kScale;  // exact: at most 2^52 - 1/2
}

double ErrorStream::TruncatedNormal() {
  const double p = kNormalBelowMinus3 + Uniform() * (1.0 - 2.0 * kNormalBelowMinus3);
  const double z = NormalQuantile(p);
  // CheckPerturbationRanges takes 3 sigma as the largest possible error, so its limits hold only
  // while this clamp does.
  return z < -3.0 ? -3.0 : (z > 3.0 ? 3.0 : z);
}

double ErrorStream::SymmetricUniform() { return 2.0 * Uniform() - 1.0; }

}  // namespace korvane
