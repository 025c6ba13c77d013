#pragma once

#include <cstddef>
#include <span>

namespace korvane {

// The pass band of a swept response: the widest run of consecutive sweep points with |S21| >= -3 dB
// that contains the point of largest |S21|, its edges interpolated linearly in dB between the
// neighbouring points; its worst return loss is -max |S11| (dB) over the points inside it, and its
// ripple return loss the same between its outermost reflection minima.
struct PassBand {
  bool found = false;     // some point reaches -3 dB
  std::size_t first = 0;  // first and last sweep index of the run (in sweep order)
  std::size_t last = 0;
  std::size_t peak = 0;   // index of the largest |S21|
  double lowerGHz = 0.0;  // edges, lower <= upper whichever way the sweep runs
  double upperGHz = 0.0;
  bool lowerAtSweepEnd = false;  // the run reaches the end of the sweep there: the true edge lies beyond it
  bool upperAtSweepEnd = false;
  double worstReturnLossDb = 0.0;  // -max |S11| over first .. last
  // -max |S11| between the first and the last reflection minimum inside the band (the ripple band of
  // a filter, which is what "return loss in the pass band" means to a filter engineer: over the
  // whole -3 dB run it is always about 3 dB, reached at the edges); with a single minimum, its value.
  double rippleReturnLossDb = 0.0;
  double centreGHz = 0.0;              // (lower + upper) / 2
  double centreInsertionLossDb = 0.0;  // -|S21| at the centre, interpolated linearly in dB
};

// The -3 dB level of the pass band.
inline constexpr double kPassBandLevelDb = -3.0;

// Finds the pass band of a sweep: frequency (GHz), |S21| and |S11| (dB) per point, of one length.
// NaN values count as below the level and are ignored in the maxima.
PassBand FindPassBand(std::span<const double> frequencyGHz, std::span<const double> s21Db,
                      std::span<const double> s11Db);

// value interpolated linearly at f between the sweep points that bracket it (the nearest end's value
// outside the sweep); the sweep may rise or fall.
double InterpolateAt(std::span<const double> frequencyGHz, std::span<const double> value, double f);

}  // namespace korvane
