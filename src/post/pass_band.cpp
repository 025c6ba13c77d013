#include "post/pass_band.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

bool InBand(double db) { return db >= kPassBandLevelDb; }  // false for NaN

// Frequency where the line from (f0, v0) outside the band to (f1, v1) inside it crosses the level; f1
// when v0 is not a number.
double Crossing(double f0, double v0, double f1, double v1) {
  if (std::isnan(v0) || !(v1 != v0)) return f1;
  const double f = f0 + (kPassBandLevelDb - v0) / (v1 - v0) * (f1 - f0);
  return std::isfinite(f) ? f : f1;  // values so far apart that the arithmetic overflows
}

// -max |S11| from the first to the last local minimum of |S11| in first .. last (the deepest point
// when there is none); NaN values are skipped.
double RippleReturnLoss(std::span<const double> s11, std::size_t first, std::size_t last) {
  const auto isMinimum = [&](std::size_t k) {
    if (std::isnan(s11[k])) return false;
    const bool belowPrevious = k == first || !(s11[k - 1] < s11[k]);
    const bool belowNext = k == last || !(s11[k + 1] < s11[k]);
    return belowPrevious && belowNext && k != first && k != last;
  };
  std::size_t from = last + 1;
  std::size_t to = first;
  for (std::size_t k = first; k <= last; ++k) {
    if (isMinimum(k)) {
      if (from > last) from = k;
      to = k;
    }
  }
  if (from > last) {  // no interior minimum: the deepest point of the band
    double deepest = s11[first];
    for (std::size_t k = first; k <= last; ++k) {
      if (!std::isnan(s11[k]) && !(deepest <= s11[k])) deepest = s11[k];
    }
    return -deepest;
  }
  double worst = s11[from];
  for (std::size_t k = from; k <= to; ++k) {
    if (!std::isnan(s11[k]) && !(worst >= s11[k])) worst = s11[k];
  }
  return -worst;
}

}  // namespace

PassBand FindPassBand(std::span<const double> f, std::span<const double> s21, std::span<const double> s11) {
  PassBand band;
  const std::size_t n = std::min({f.size(), s21.size(), s11.size()});
  // The largest |S21|; among equal maxima the one whose run is widest in frequency (the first of those).
  double largest = 0.0;
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (InBand(s21[i]) && (!any || s21[i] > largest)) {
      largest = s21[i];
      any = true;
    }
  }
  if (!any) return band;
  double widest = -1.0;
  for (std::size_t i = 0; i < n;) {
    if (!InBand(s21[i])) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < n && InBand(s21[j + 1])) ++j;
    std::size_t peak = n;
    for (std::size_t k = i; k <= j; ++k) {
      if (s21[k] == largest) {
        peak = k;
        break;
      }
    }
    if (peak < n) {
      // The run's span, edges included, is compared (a one-point run between two others may be wider
      // than its neighbour's points alone suggest).
      const double edgeFirst = i == 0 ? f[0] : Crossing(f[i - 1], s21[i - 1], f[i], s21[i]);
      const double edgeLast = j + 1 == n ? f[n - 1] : Crossing(f[j + 1], s21[j + 1], f[j], s21[j]);
      const double width = std::fabs(edgeLast - edgeFirst);
      if (width > widest) {
        widest = width;
        band.found = true;
        band.first = i;
        band.last = j;
        band.peak = peak;
        const bool firstOpen = i == 0;
        const bool lastOpen = j + 1 == n;
        if (edgeFirst <= edgeLast) {
          band.lowerGHz = edgeFirst;
          band.upperGHz = edgeLast;
          band.lowerAtSweepEnd = firstOpen;
          band.upperAtSweepEnd = lastOpen;
        } else {
          band.lowerGHz = edgeLast;
          band.upperGHz = edgeFirst;
          band.lowerAtSweepEnd = lastOpen;
          band.upperAtSweepEnd = firstOpen;
        }
      }
    }
    i = j + 1;
  }
  double worst = s11[band.first];
  for (std::size_t k = band.first; k <= band.last; ++k) {
    if (!(worst >= s11[k])) worst = std::isnan(s11[k]) ? worst : s11[k];
  }
  band.worstReturnLossDb = -worst;
  band.rippleReturnLossDb = RippleReturnLoss(s11, band.first, band.last);
  band.centreGHz = (band.lowerGHz + band.upperGHz) / 2.0;
  band.centreInsertionLossDb = -InterpolateAt(f.first(n), s21.first(n), band.centreGHz);
  return band;
}

double InterpolateAt(std::span<const double> f, std::span<const double> value, double x) {
  const std::size_t n = std::min(f.size(), value.size());
  if (n == 0) return 0.0;
  if (n == 1) return value[0];
  const bool rising = f[n - 1] >= f[0];
  const auto before = [rising](double a, double b) { return rising ? a <= b : a >= b; };
  if (before(x, f[0])) return value[0];
  if (before(f[n - 1], x)) return value[n - 1];
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (before(f[i], x) && before(x, f[i + 1])) {
      if (f[i + 1] == f[i]) return value[i];
      const double t = (x - f[i]) / (f[i + 1] - f[i]);
      const double v = value[i] + t * (value[i + 1] - value[i]);
      if (std::isfinite(v)) return v;
      return t < 0.5 ? value[i] : value[i + 1];  // values so far apart that the arithmetic overflows
    }
  }
  return value[n - 1];
}

}  // namespace korvane
