/*
 * Builds two-port data whose right answer is known, for testing an extraction. One function moves
 * an ideal Chebyshev matrix slightly off its values; the other computes the response of a matrix
 * point by point, turns the phases for the port lines and adds noise. Each call seeds its own
 * generator, so calls share no random state.
 */
#include "extract/synthetic_filter.h"

#include <random>

namespace korvane::extract {

TwoPortResponse SyntheticData(const SyntheticFilter& filter, double lowHz, double highHz, int points) {
  std::mt19937_64 random(filter.seed);
  // Real and imaginary part each get rms noiseRms / sqrt(2), so that the complex noise has rms
  // noiseRms.
  std::normal_distribution<double> noise(0.0, filter.noiseRms / std::sqrt(2.0));
  const auto noisy = [&](std::complex<double> value) { return value + std::complex<double>(noise(random), noise(random)); };
  TwoPortResponse data;
  for (int i = 0; i < points; ++i) {
    // Both ends of the range are sampled, so points must be at least 2.
    const double f = lowHz + (highHz - lowHz) * i / (points - 1);
    const double t = 2.0 * (f - filter.band.centreHz) / filter.band.bandwidthHz;
    const TwoPortValue s = CouplingResponse(filter.matrix, filter.dissipation, filter.band.OmegaAt(f));
    const double theta1 = filter.line1[0] + (filter.line1[1] + filter.line1[2] * t) * t;
    const double theta2 = filter.line2[0] + (filter.line2[1] + filter.line2[2] * t) * t;
    const std::complex<double> p1 = std::polar(1.0, -theta1), p2 = std::polar(1.0, -theta2);
    // A reflection crosses its own line twice, a transmission crosses each line once.
    data.points.push_back(MeasuredPoint(f, noisy(s.s11 * p1 * p1), noisy(s.s21 * p1 * p2), noisy(s.s21 * p1 * p2),
                                        noisy(s.s22 * p2 * p2)));
  }
  return data;
}

Eigen::MatrixXd DetunedChebyshev(int order, std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> spread(-1.0, 1.0);
  Eigen::MatrixXd m = ChebyshevMatrix(order, 20.0);
  // Both mirror entries are set together to keep the matrix symmetric; the factor stays within
  // 0.97 .. 1.03.
  for (int k = 0; k <= order; ++k) m(k, k + 1) = m(k + 1, k) = m(k, k + 1) * (1.0 + 0.03 * spread(random));
  for (int k = 1; k <= order; ++k) m(k, k) = 0.05 * spread(random);
  return m;
}

}  // namespace korvane::extract
