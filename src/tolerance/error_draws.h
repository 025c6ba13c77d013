#pragma once

#include <cstdint>
#include <random>

namespace korvane {

// The random numbers of the tolerance runs, fixed to the bit so that a sample is the same on every
// machine, compiler and library version: std::mt19937_64 (whose output the C++ standard fixes), and
// transforms written out here with + - * /, sqrt and the exact frexp only, never the standard
// library's distributions or its other mathematical functions.

// Natural logarithm of a positive finite x: exponent times ln 2 plus 2 atanh((m - 1) / (m + 1)) of the
// mantissa m in [sqrt(1/2), sqrt(2)), summed as a fixed series (error about 1 ulp).
double SeriesLog(double x);

// Quantile of the standard normal distribution at p in (0, 1): Wichura's algorithm AS241 (PPND16,
// Applied Statistics 37 (1988) 477-484), relative error about 1e-16, with SeriesLog.
double NormalQuantile(double p);

// Phi(-3), the probability below -3 sigma of the normal distribution.
inline constexpr double kNormalBelowMinus3 = 0.0013498980316300945;

// The stream of one tolerance sample: a std::mt19937_64 seeded with the k-th output of SplitMix64 started
// at the run's seed, so that each sample's stream follows from the seed and its number alone.
class ErrorStream {
 public:
  ErrorStream(std::uint64_t seed, std::uint64_t sample);

  // Uniform in the open interval (0, 1): the top 52 bits of one engine output plus one half, times 2^-52
  // (exact, never 0 or 1).
  double Uniform();

  // Normal with sigma 1 truncated to -3 .. 3, by the inverse distribution from one uniform u:
  // NormalQuantile(Phi(-3) + u (1 - 2 Phi(-3))), clamped to -3 .. 3 against rounding.
  double TruncatedNormal();

  // Uniform in (-1, 1): 2u - 1.
  double SymmetricUniform();

 private:
  std::mt19937_64 engine_;
};

}  // namespace korvane
