#include "solver/thin_iris_matrix.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/constants.h"
#include "solver/static_matrix.h"

namespace korvane {

namespace {

// An opening [low, high] and the basis functions sin(m pi (x - low) / width) on it.
struct Opening {
  double low;
  double high;
};

// overlaps[i][k]: the normalised overlap of mode k of a guide (width a, left wall at origin) with
// basis function i of the opening; modes and basis functions normalised to unit power.
RealMatrix Overlaps(double a, double origin, Opening o, int basisCount, int kernelCount, const int modeNumbers[]) {
  const double w = o.high - o.low;
  const double norm = 2.0 / std::sqrt(a * w);
  RealMatrix overlaps(basisCount, kernelCount);
  for (int i = 0; i < basisCount; ++i) {
    const double basisWavenumber = modeNumbers[i] * kPi / w;
    for (int k = 0; k < kernelCount; ++k) {
      const bool equal = std::fabs(modeNumbers[k] * kPi / a - basisWavenumber) < kEqualityTolerance;
      overlaps[i][k] = norm * (equal ? OverlapIntegralEqual(modeNumbers[k], a, origin, o.low, o.high, o.low)
                                     : OverlapIntegral(modeNumbers[k], modeNumbers[i], a, w, origin, o.low, o.high,
                                                       o.low));
    }
  }
  return overlaps;
}

// block[i][j] += sign * sum over k of weight[k] p[i][k] q[j][k], into the block at (row, column).
void AddKernelBlock(RealMatrix& g, int row, int column, const std::vector<double>& weight, const RealMatrix& p,
                    const RealMatrix& q, int basisCount, int kernelCount, double sign) {
  for (int i = 0; i < basisCount; ++i) {
    for (int j = 0; j < basisCount; ++j) {
      double sum = 0.0;
      for (int k = 0; k < kernelCount; ++k) sum += weight[k] * p[i][k] * q[j][k];
      g[row + i][column + j] += sign * sum;
    }
  }
}

}  // namespace

bool BuildThinIrisMatrix(int modeCount, int basisCount, int kernelCount, const ThinIris& iris,
                         const int modeNumbers[], RealRows staticMatrix) {
  const int w = modeCount;
  const int b = basisCount;
  const int k = kernelCount;
  const double irisLeft = iris.irisOffset;
  const double irisRight = irisLeft + iris.widthIris;
  const double afterLeft = irisLeft + iris.afterOffset;
  const Opening first{std::max(0.0, irisLeft), std::min(iris.widthBefore, irisRight)};
  const Opening second{std::max(irisLeft, afterLeft), std::min(irisRight, afterLeft + iris.widthAfter)};
  if (!(first.high - first.low > 0.0) || !(second.high - second.low > 0.0)) return false;

  const RealMatrix before = Overlaps(iris.widthBefore, 0.0, first, b, k, modeNumbers);
  const RealMatrix irisFirst = Overlaps(iris.widthIris, irisLeft, first, b, k, modeNumbers);
  const RealMatrix irisSecond = Overlaps(iris.widthIris, irisLeft, second, b, k, modeNumbers);
  const RealMatrix after = Overlaps(iris.widthAfter, afterLeft, second, b, k, modeNumbers);

  // Weights: the guides' cut-off wavenumbers (their modes run on for ever), and the iris section's
  // as a line of length t seen from one end with the other end's field given.
  std::vector<double> weightBefore(k), weightAfter(k), weightSelf(k), weightMutual(k);
  for (int n = 0; n < k; ++n) {
    weightBefore[n] = modeNumbers[n] * kPi / iris.widthBefore;
    weightAfter[n] = modeNumbers[n] * kPi / iris.widthAfter;
    const double kc = modeNumbers[n] * kPi / iris.widthIris;
    const double x = kc * iris.thickness;
    const bool kept = n < modeCount;
    weightSelf[n] = kept ? kc : kc / std::tanh(x);
    weightMutual[n] = kept ? 0.0 : kc / std::sinh(x);
  }
  RealMatrix g(2 * b, 2 * b);
  AddKernelBlock(g, 0, 0, weightBefore, before, before, b, k, 1.0);
  AddKernelBlock(g, 0, 0, weightSelf, irisFirst, irisFirst, b, k, 1.0);
  AddKernelBlock(g, b, b, weightAfter, after, after, b, k, 1.0);
  AddKernelBlock(g, b, b, weightSelf, irisSecond, irisSecond, b, k, 1.0);
  AddKernelBlock(g, 0, b, weightMutual, irisFirst, irisSecond, b, k, -1.0);
  AddKernelBlock(g, b, 0, weightMutual, irisSecond, irisFirst, b, k, -1.0);

  // Right-hand sides: the kept modes of the guide before and of the iris section on the first
  // opening, of the guide after and of the iris section on the second.
  RealMatrix rhs(4 * w, 2 * b);
  for (int m = 0; m < w; ++m) {
    for (int i = 0; i < b; ++i) {
      rhs[m][i] = before[i][m];
      rhs[w + m][b + i] = after[i][m];
      rhs[2 * w + m][i] = irisFirst[i][m];
      rhs[3 * w + m][b + i] = irisSecond[i][m];
    }
  }
  const RealMatrix kept = rhs;
  SolveKernelSystem(g, rhs, 2 * b, 2 * w);
  for (int r = 0; r < 4 * w; ++r) {
    for (int c = 0; c < 4 * w; ++c) {
      double sum = 0.0;
      for (int i = 0; i < 2 * b; ++i) sum += kept[r][i] * rhs[c][i];
      staticMatrix[r][c] = sum;
    }
  }
  for (int r = 0; r < 4 * w; ++r) {
    for (int c = r + 1; c < 4 * w; ++c) {
      const double mean = 0.5 * (staticMatrix[r][c] + staticMatrix[c][r]);
      staticMatrix[r][c] = mean;
      staticMatrix[c][r] = mean;
    }
  }
  return true;
}

}  // namespace korvane
