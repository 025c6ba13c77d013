#include "design/equiripple_cost.h"

#include <algorithm>
#include <cmath>

#include "solver/constants.h"

namespace korvane::design {

namespace {

// Positions of the outside samples, in half band widths beyond the edges.
constexpr double kOutside[] = {0.2, 0.1, 0.04};
// Cost of each missing ripple maximum (dB^2): keeps the search among responses with all n zeros.
constexpr double kMissingMaximumCost = 100.0;

}  // namespace

EquirippleSamples ChooseEquirippleSamples(double f1, double f2, int order) {
  const int m = std::clamp(8 * order, 34, 64);
  const double centre = 0.5 * (f1 + f2);
  const double half = 0.5 * (f2 - f1);
  EquirippleSamples samples;
  for (double beyond : kOutside) samples.frequencyHz.push_back(f1 - beyond * half);
  samples.bandFirst = static_cast<int>(samples.frequencyHz.size());
  samples.frequencyHz.push_back(f1);
  for (int k = 1; k < m; ++k) samples.frequencyHz.push_back(centre - half * std::cos(kPi * k / m));
  samples.frequencyHz.push_back(f2);
  samples.bandLast = static_cast<int>(samples.frequencyHz.size()) - 1;
  for (int i = 2; i >= 0; --i) samples.frequencyHz.push_back(f2 + kOutside[i] * half);
  return samples;
}

double EquirippleCost(const EquirippleSamples& samples, const std::vector<double>& s11Db, double returnLossDb,
                      int order) {
  const double level = -returnLossDb;
  const int first = samples.bandFirst, last = samples.bandLast;
  auto square = [](double v) { return v * v; };

  double cost = square(s11Db[first] - level) + square(s11Db[last] - level);
  int maxima = 0;
  for (int i = first + 1; i < last; ++i) {
    const double previous = s11Db[i - 1], here = s11Db[i], next = s11Db[i + 1];
    if (!(here >= previous && here > next)) continue;
    ++maxima;
    // Vertex of the parabola through the three samples, in the sample index (the samples are
    // uniform in the angle of the Chebyshev variable, in which the ripples are cosines).
    const double curvature = previous - 2.0 * here + next;
    const double peak = curvature < 0.0 ? here - square(next - previous) / (8.0 * curvature) : here;
    cost += square(peak - level);
  }
  for (int i = first; i <= last; ++i) cost += square(std::max(0.0, s11Db[i] - level));
  for (int i = 0; i < first; ++i) cost += square(std::max(0.0, level - s11Db[i]));
  for (int i = last + 1; i < static_cast<int>(s11Db.size()); ++i) cost += square(std::max(0.0, level - s11Db[i]));
  cost += kMissingMaximumCost * std::max(0, order - 1 - maxima);
  return cost;
}

}  // namespace korvane::design
