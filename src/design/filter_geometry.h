#pragma once

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "design/standard_guides.h"

namespace korvane::design {

// What the engineer asks for: an equiripple Chebyshev band-pass of direct-coupled cavities between
// centred inductive irises in a rectangular guide.
struct FilterRequirements {
  GuideSize guide;               // inner cross-section (mm)
  int order = 0;                 // number of cavities n
  double lowerEdgeHz = 0.0;      // f1, the lower edge of the equiripple band
  double upperEdgeHz = 0.0;      // f2, its upper edge
  double returnLossDb = 0.0;     // the return loss at the ripple maxima
  double irisThicknessMm = 0.0;  // every iris
};

// The dimensions of such a filter: input guide, iris 0, cavity 0, iris 1, ..., cavity n-1, iris n,
// output guide, all of the guide's width but the irises, every iris centred.
struct FilterGeometry {
  double guideWidthMm = 0.0;
  double guideHeightMm = 0.0;
  double irisThicknessMm = 0.0;
  double feedLengthMm = 0.0;           // length of the input and of the output guide
  std::vector<double> irisWidthMm;     // n + 1 iris apertures
  std::vector<double> cavityLengthMm;  // n cavities, measured between the faces of their irises
};

// The reflection and transmission of the fundamental mode at one frequency, at the outer ends of
// the input and output guides.
struct PointResponse {
  std::complex<double> s11;
  std::complex<double> s21;
};

// What the design needs from the analysis: the response of geometry at each of frequencies (Hz),
// in their order. Returns false with error set when the geometry cannot be analysed.
using ResponseFunction = std::function<bool(const FilterGeometry& geometry, const std::vector<double>& frequencies,
                                            std::vector<PointResponse>& response, std::string& error)>;

// The number of free dimensions of a symmetric filter of the given order: the iris widths and
// cavity lengths of one half, the middle one included.
int SymmetricVariableCount(int order);

// Rounds the dimensions a design writes (iris widths, cavity lengths) to the machining grid (mm).
void RoundGeometryToGrid(FilterGeometry& geometry, double gridMm);

// The free dimensions of geometry (mm): iris widths 0 .. n/2, then cavity lengths 0 .. (n-1)/2.
std::vector<double> SymmetricVariables(const FilterGeometry& geometry);

// geometry with the dimensions set from the free dimensions variables, mirrored about the middle.
FilterGeometry WithSymmetricVariables(const FilterGeometry& geometry, const std::vector<double>& variables);

}  // namespace korvane::design
