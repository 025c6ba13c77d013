#pragma once

#include <atomic>
#include <vector>

#include "base/message_sink.h"
#include "solver/row_matrix.h"

namespace korvane {

// The text of the message BuildStaticMatrix reports for sections that do not overlap.
inline constexpr const char* kGeometryErrorText = "Error in the geometry. Check the input data";

// Working storage of BuildStaticMatrix for junctions of up to modeCount modes, basisCount basis
// functions and kernelCount kernel elements; every build overwrites it.
struct StaticMatrixScratch {
  StaticMatrixScratch(int modeCount, int basisCount, int kernelCount);
  // overlap[g][i][k]: overlap over the aperture of mode k of side g with basis function i. The
  // modes run along a row, so the kernel sums over the modes read memory in order.
  RealMatrix overlap[2];
  // The mode numbers as doubles, and the factors of the kernel terms of one basis function that do
  // not depend on the other (kernelCount each).
  std::vector<double> modeWeight;
  std::vector<double> rowFactor;
  // Normalised overlaps of the first modeCount modes of each side (row g * modeCount + k), replaced
  // by the solutions of the kernel system; and their copy taken before the solve.
  RealMatrix solutions;
  RealMatrix normalisedOverlaps;
  // Symmetric kernel matrix of the basis functions (destroyed by the solve) and one row of sums.
  RealMatrix kernel;
  std::vector<double> sums;
  // Read before each basis function's row of the kernel matrix; once set, the build stops.
  const std::atomic<bool>* cancel = nullptr;
};

// Builds the frequency-independent static matrix (order 2 * modeCount, written into the leading
// block of staticMatrix) of discontinuity d, between section d and section d + 1. Returns 1, or 0
// after reporting the geometry message to sink when the sections do not overlap (the matrix is then
// left untouched), or -1 when scratch.cancel was found set (the matrix is then incomplete). scratch must be sized for at least these counts.
int BuildStaticMatrix(int modeCount, int basisCount, int kernelCount, const double sectionWidth[],
                      const double offset[], RealRows staticMatrix, const int modeNumbers[], int d,
                      StaticMatrixScratch& scratch, MessageSink& sink);

// A junction between side 0 on [0, width0] and side 1 on [offset, offset + width1] whose field is
// expanded on the window [low, high], which lies within both sides (lengths in any consistent unit).
// For an ordinary junction the window is the common opening of the two sides; for an iris of zero
// thickness between them it is the common opening of the two sides and the iris.
struct JunctionWindow {
  double width0 = 0.0;
  double width1 = 0.0;
  double offset = 0.0;
  double low = 0.0;
  double high = 0.0;
};

// The static matrix of a junction on a window of positive width, as BuildStaticMatrix builds it on
// the common opening. Returns 1, or -1 when scratch.cancel was found set.
int BuildWindowStaticMatrix(int modeCount, int basisCount, int kernelCount, const JunctionWindow& junction,
                            RealRows staticMatrix, const int modeNumbers[], StaticMatrixScratch& scratch);

// Integral from lo to hi of sin(k1 (x - xa)) sin(k2 (x - xw)), k1 = m pi / a, k2 = n pi / w, k1 != k2.
double OverlapIntegral(int m, int n, double a, double w, double xa, double xw, double hi, double lo);

// The same integral for equal wavenumbers k = m pi / a.
double OverlapIntegralEqual(int m, double a, double xa, double xw, double hi, double lo);

// Solves g x = b for each of the 2 * nRows rows b of rhs (first n entries; block b's row r is row
// b * nRows + r) by Gaussian elimination without pivoting; the solutions replace the rows, g is
// destroyed.
void SolveKernelSystem(RealRows g, RealRows rhs, int n, int nRows);

}  // namespace korvane
