#pragma once

#include <complex>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace korvane {

// The fast sweep's tolerance unless its caller sets one.
inline constexpr double kDefaultFastSweepTolerance = 1e-4;
// Below this magnitude the tolerance is taken relative to it instead of to the value (about -60 dB).
inline constexpr double kFastSweepFloor = 1e-3;

// Points of a sweep fitted by one model: grid points begin .. end - 1, ascending in frequency. A
// branch frequency is a cutoff of a mode just outside the piece (the response varies as the square
// root of the distance to it); 0 where the piece does not end at one.
struct SweepPiece {
  std::size_t begin = 0;
  std::size_t end = 0;
  double lowerBranch = 0.0;  // Hz, below frequencies[begin], or 0
  double upperBranch = 0.0;  // Hz, above frequencies[end - 1], or 0
};

// Computes exactly the functions at grid points `points` (ascending), writing points.size() * components
// values, point-major, into values. Returns false to stop the sweep (a cancellation).
using ExactValues = std::function<bool(std::span<const std::size_t> points, std::span<std::complex<double>> values)>;

// The fitted sweep: values of every grid point, point-major; a grid point computed exactly has its exact values.
struct AdaptiveSweep {
  std::vector<std::complex<double>> values;
  std::vector<bool> exact;  // per grid point: computed exactly
  long long exactCount = 0;
  bool stopped = false;  // exact returned false; values are then incomplete
};

// The adaptive sweep of each piece (fitted in a variable in which its branch points are regular):
// exact values at a dozen points spread over the piece; then, in rounds, one model fitted to all exact
// points and one to each alternate half of them. Where at some grid point the full model and a
// half model differ by more than tolerance * max(|value|, kFastSweepFloor) in any function (at an
// exact point: the half model that did not see it and the exact value), the grid point of largest
// difference in that run of points is computed exactly and joins the data. The piece is done when
// every grid point passes; every exact value was then predicted within the tolerance by a model
// fitted without it. A piece that needs more than half its points exactly is computed whole.
AdaptiveSweep SweepAdaptively(std::span<const double> frequencies, std::span<const SweepPiece> pieces, int components,
                              const ExactValues& exact, double tolerance);

}  // namespace korvane
