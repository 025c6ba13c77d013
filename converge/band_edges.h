#pragma once

#include <span>

namespace korvane {

// The -3 dB pass band of a swept response: the run of consecutive sweep points with
// |S21| >= -3 dB that contains the point of largest |S21| (the first of equal maxima), its edges interpolated linearly
// in dB between the neighbouring points (an edge at the end of the sweep when the run reaches it).
struct BandEdges {
  bool found = false;  // some point reaches -3 dB
  int first = 0;       // first and last sweep index of the run
  int last = 0;
  double lowerGHz = 0.0;  // lower <= upper whichever way the sweep runs
  double upperGHz = 0.0;
};

// The band edges of a sweep: frequency (GHz) and |S21| (dB) per point, of one length.
BandEdges FindBandEdges(std::span<const double> frequencyGHz, std::span<const double> s21Db);

}  // namespace korvane
