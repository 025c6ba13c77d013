#pragma once

#include <vector>

namespace korvane::design {

// A response sampled on a sweep: frequency (Hz, increasing), |S11| and |S21| (dB).
struct SampledResponse {
  std::vector<double> frequencyHz;
  std::vector<double> s11Db;
  std::vector<double> s21Db;
};

// Where a filter's response passes and how well it is matched there.
struct BandMeasures {
  // The pass band (post/pass_band.h): the run of consecutive points with |S21| >= -3 dB that holds
  // the point of largest |S21|, its edges interpolated linearly in dB between neighbouring points.
  bool passBandFound = false;
  double passBandLowHz = 0.0;
  double passBandHighHz = 0.0;
  // The band at the return-loss level: the outermost crossings of |S11| = -level inside the pass
  // band, interpolated the same way.
  bool levelBandFound = false;
  double levelBandLowHz = 0.0;
  double levelBandHighHz = 0.0;
  // The indices of the points just outside the level band's edges (for refining them).
  int levelLowOutside = -1;
  int levelHighOutside = -1;
  // -max |S11| (dB) over the points within f1 .. f2; 0 when none lies there.
  double worstReturnLossDb = 0.0;
};

// Measures the response at the return-loss level levelDb, the worst return loss taken over f1 .. f2.
BandMeasures MeasureBand(const SampledResponse& response, double levelDb, double f1, double f2);

}  // namespace korvane::design
