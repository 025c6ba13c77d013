/*
 * Takes three measures of a sampled response: the worst return loss from f1 to f2, the -3 dB pass
 * band around the peak of s21, and the part of that pass band where s11 reaches the wanted level.
 * The last search starts from the ends of the second, so the order matters, and an early return
 * leaves the later measures at their defaults. The three vectors need one length.
 */
#include "design/band_measures.h"

#include <algorithm>

namespace korvane::design {

namespace {

// The frequency where the line through (fa, va) and (fb, vb) takes the value level.
double Crossing(double fa, double va, double fb, double vb, double level) {
  // Equal values would divide by zero. Otherwise -10 dB at 10.0 and -30 dB at 10.1 cross -20 dB at
  // 10.05.
  if (va == vb) return fa;
  return fa + (fb - fa) * (level - va) / (vb - va);
}

}  // namespace

BandMeasures MeasureBand(const SampledResponse& response, double levelDb, double f1, double f2) {
  BandMeasures measures;
  const std::vector<double>& f = response.frequencyHz;
  const std::vector<double>& s11 = response.s11Db;
  const std::vector<double>& s21 = response.s21Db;
  const int count = static_cast<int>(f.size());

  double worst = -1e300;
  bool anyInBand = false;
  for (int i = 0; i < count; ++i) {
    if (f[i] >= f1 && f[i] <= f2) {
      worst = std::max(worst, s11[i]);
      anyInBand = true;
    }
  }
  measures.worstReturnLossDb = anyInBand ? -worst : 0.0;
  if (count == 0) return measures;

  const int peak = static_cast<int>(std::max_element(s21.begin(), s21.end()) - s21.begin());
  if (s21[peak] < -3.0) return measures;
  int first = peak, last = peak;
  while (first > 0 && s21[first - 1] >= -3.0) --first;
  while (last + 1 < count && s21[last + 1] >= -3.0) ++last;
  measures.passBandFound = true;
  measures.passBandLowHz = first > 0 ? Crossing(f[first - 1], s21[first - 1], f[first], s21[first], -3.0) : f[first];
  measures.passBandHighHz = last + 1 < count ? Crossing(f[last], s21[last], f[last + 1], s21[last + 1], -3.0) : f[last];

  const double level = -levelDb;
  // Trimming works inwards from both ends only, so a sample above the level between low and high
  // stays in the band.
  int low = first, high = last;
  while (low <= last && s11[low] > level) ++low;
  while (high >= first && s11[high] > level) --high;
  if (low > high) return measures;
  measures.levelBandFound = true;
  // -1 means no sample lies outside; low - 1 yields it by itself when low is 0.
  measures.levelLowOutside = low - 1;
  measures.levelHighOutside = high + 1 < count ? high + 1 : -1;
  measures.levelBandLowHz = low > 0 ? Crossing(f[low - 1], s11[low - 1], f[low], s11[low], level) : f[low];
  measures.levelBandHighHz =
      high + 1 < count ? Crossing(f[high], s11[high], f[high + 1], s11[high + 1], level) : f[high];
  return measures;
}

}  // namespace korvane::design
