#include "converge/band_edges.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

constexpr double kLevelDb = -3.0;

bool InBand(double db) { return db >= kLevelDb; }

// Where the line from (f0, v0) outside the band to (f1, v1) inside it crosses the level.
double Crossing(double f0, double v0, double f1, double v1) {
  if (!(v1 != v0)) return f1;
  return f0 + (kLevelDb - v0) / (v1 - v0) * (f1 - f0);
}

}  // namespace

BandEdges FindBandEdges(std::span<const double> f, std::span<const double> s21) {
  BandEdges band;
  const int n = static_cast<int>(std::min(f.size(), s21.size()));
  int peak = -1;
  for (int i = 0; i < n; ++i) {
    if (InBand(s21[i]) && (peak < 0 || s21[i] > s21[peak])) peak = i;
  }
  if (peak < 0) return band;
  // The run around the peak (the first of equal maxima).
  int first = peak;
  int last = peak;
  while (first > 0 && InBand(s21[first - 1])) --first;
  while (last + 1 < n && InBand(s21[last + 1])) ++last;
  const double a = first == 0 ? f[0] : Crossing(f[first - 1], s21[first - 1], f[first], s21[first]);
  const double b = last + 1 == n ? f[n - 1] : Crossing(f[last + 1], s21[last + 1], f[last], s21[last]);
  band.found = true;
  band.first = first;
  band.last = last;
  band.lowerGHz = std::min(a, b);
  band.upperGHz = std::max(a, b);
  return band;
}

}  // namespace korvane
