/*
 * Measures a sampled filter response in three stages: the worst return loss over the requested
 * range, then the pass band, then the part of it matched to the return-loss level. When the second
 * or third stage finds nothing, the results so far are returned with that stage's flag still
 * false.
 */
#include "design/band_measures.h"

#include <algorithm>

#include "post/pass_band.h"

namespace korvane::design {

namespace {

// The frequency where the line through (fa, va) and (fb, vb) takes the value level.
double Crossing(double fa, double va, double fb, double vb, double level) {
  // Equal values would divide by zero below. Otherwise (10, -10) and (11, -30) at level -20 give
  // 10.5.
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

  // The pass band as every report and plot finds it.
  std::vector<double> frequencyGHz(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) frequencyGHz[i] = f[i] * 1e-9;
  const PassBand band = FindPassBand(frequencyGHz, s21, s11);
  if (!band.found) return measures;
  const int first = static_cast<int>(band.first), last = static_cast<int>(band.last);
  measures.passBandFound = true;
  measures.passBandLowHz = band.lowerGHz * 1e9;
  measures.passBandHighHz = band.upperGHz * 1e9;

  const double level = -levelDb;
  // Both ends walk inwards to the first point at or below the level, so points between them may
  // still rise above it. Without such a point the two indices cross.
  int low = first, high = last;
  while (low <= last && s11[low] > level) ++low;
  while (high >= first && s11[high] > level) --high;
  if (low > high) return measures;
  measures.levelBandFound = true;
  // This is -1 when low is 0, matching the mark for a missing upper neighbour.
  measures.levelLowOutside = low - 1;
  measures.levelHighOutside = high + 1 < count ? high + 1 : -1;
  measures.levelBandLowHz = low > 0 ? Crossing(f[low - 1], s11[low - 1], f[low], s11[low], level) : f[low];
  measures.levelBandHighHz =
      high + 1 < count ? Crossing(f[high], s11[high], f[high + 1], s11[high + 1], level) : f[high];
  return measures;
}

}  // namespace korvane::design
