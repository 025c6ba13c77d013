#pragma once

#include <vector>

namespace korvane::design {

// The frequencies at which the optimisation analyses a filter: the band f1 .. f2 sampled at
// x = -cos(pi k / m), k = 0 .. m (dense near the edges, where a Chebyshev response's ripples are
// narrow; both edges exact), with m = 8 n within 34 .. 64, and three points on each side outside the
// band. 41 to 71 points in all.
struct EquirippleSamples {
  std::vector<double> frequencyHz;  // increasing
  int bandFirst = 0;                // index of f1
  int bandLast = 0;                 // index of f2
};

// The samples for a filter of the given order over f1 .. f2 (Hz).
EquirippleSamples ChooseEquirippleSamples(double f1, double f2, int order);

// How far the reflection s11Db (dB, one value per sample) is from an equiripple response at
// -returnLossDb over the band, in dB^2: the squared deviations from -RL of |S11| at both edges and at
// each of its local maxima inside the band (parabolic through the three samples around it), the
// squared excess over -RL of every sample inside the band, the squared shortfall below -RL of every
// sample outside it, and 100 for each of the order - 1 maxima of a Chebyshev response that is
// missing. Zero exactly for the equiripple response with its edges at f1 and f2.
double EquirippleCost(const EquirippleSamples& samples, const std::vector<double>& s11Db, double returnLossDb,
                      int order);

}  // namespace korvane::design
