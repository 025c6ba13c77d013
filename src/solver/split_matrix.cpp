#include "solver/split_matrix.h"

#include <utility>

namespace korvane {

namespace {

// y -= (fr + j fi) x along a row of length count: the complex update of every elimination step.
void SubtractScaledRow(double fr, double fi, const double* __restrict xr, const double* __restrict xi,
                       double* __restrict yr, double* __restrict yi, int count) {
  for (int j = 0; j < count; ++j) {
    yr[j] -= fr * xr[j] - fi * xi[j];
    yi[j] -= fr * xi[j] + fi * xr[j];
  }
}

void SwapRows(RealMatrix& m, int a, int b, int count) {
  double* ra = m[a];
  double* rb = m[b];
  for (int j = 0; j < count; ++j) std::swap(ra[j], rb[j]);
}

// Backward substitution U x = y in place of the first columns of b (y), U the upper triangle of
// lu: one row of x at a time, each then removed from the rows above it.
void SolveUpper(const SplitMatrix& lu, int n, SplitMatrix& b, int columns) {
  for (int t = n - 1; t >= 0; --t) {
    const double ur = lu.re[t][t];
    const double ui = lu.im[t][t];
    const double size = ur * ur + ui * ui;
    const double ir = ur / size;
    const double ii = -ui / size;
    double* __restrict xr = b.re[t];
    double* __restrict xi = b.im[t];
    for (int j = 0; j < columns; ++j) {
      const double r = xr[j];
      const double i = xi[j];
      xr[j] = r * ir - i * ii;
      xi[j] = r * ii + i * ir;
    }
    for (int i = 0; i < t; ++i) {
      const double fr = lu.re[i][t];
      const double fi = lu.im[i][t];
      if (fr == 0.0 && fi == 0.0) continue;
      SubtractScaledRow(fr, fi, xr, xi, b.re[i], b.im[i], columns);
    }
  }
}

}  // namespace

void SplitLuFactor(SplitMatrix& a, int n, int pivots[]) {
  for (int t = 0; t < n; ++t) {
    int pivot = t;
    double largest = -1.0;
    for (int i = t; i < n; ++i) {
      const double size = a.re[i][t] * a.re[i][t] + a.im[i][t] * a.im[i][t];
      if (size > largest) {
        largest = size;
        pivot = i;
      }
    }
    pivots[t] = pivot;
    if (pivot != t) {
      SwapRows(a.re, t, pivot, n);
      SwapRows(a.im, t, pivot, n);
    }
    if (largest == 0.0) {
      a.re[t][t] = 1e-20;
      a.im[t][t] = 0.0;
      largest = 1e-40;
    }
    // 1 / pivot = conj(pivot) / |pivot|^2.
    const double ir = a.re[t][t] / largest;
    const double ii = -a.im[t][t] / largest;
    const int rest = n - t - 1;
    for (int i = t + 1; i < n; ++i) {
      const double xr = a.re[i][t];
      const double xi = a.im[i][t];
      const double lr = xr * ir - xi * ii;
      const double li = xr * ii + xi * ir;
      a.re[i][t] = lr;
      a.im[i][t] = li;
      if (lr == 0.0 && li == 0.0) continue;
      SubtractScaledRow(lr, li, a.re[t] + t + 1, a.im[t] + t + 1, a.re[i] + t + 1, a.im[i] + t + 1, rest);
    }
  }
}

void SplitLuSolve(const SplitMatrix& lu, const int pivots[], int n, SplitMatrix& b, int columns) {
  for (int t = 0; t < n; ++t) {
    if (pivots[t] != t) {
      SwapRows(b.re, t, pivots[t], columns);
      SwapRows(b.im, t, pivots[t], columns);
    }
  }
  // Forward: L y = P b, L with a unit diagonal.
  for (int t = 0; t < n; ++t) {
    for (int i = t + 1; i < n; ++i) {
      const double lr = lu.re[i][t];
      const double li = lu.im[i][t];
      if (lr == 0.0 && li == 0.0) continue;
      SubtractScaledRow(lr, li, b.re[t], b.im[t], b.re[i], b.im[i], columns);
    }
  }
  SolveUpper(lu, n, b, columns);
}

void SplitLuInverse(const SplitMatrix& lu, const int pivots[], int n, SplitMatrix& inverse) {
  // L^-1 is unit lower triangular: row t has entries in columns 0 .. t only.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      inverse.re[i][j] = 0.0;
      inverse.im[i][j] = 0.0;
    }
    inverse.re[i][i] = 1.0;
  }
  for (int t = 0; t < n; ++t) {
    for (int i = t + 1; i < n; ++i) {
      const double lr = lu.re[i][t];
      const double li = lu.im[i][t];
      if (lr == 0.0 && li == 0.0) continue;
      SubtractScaledRow(lr, li, inverse.re[t], inverse.im[t], inverse.re[i], inverse.im[i], t + 1);
    }
  }
  SolveUpper(lu, n, inverse, n);  // U^-1 (L^-1)
  // A^-1 = U^-1 L^-1 P: the exchanges applied to the columns, the last one first.
  for (int t = n - 1; t >= 0; --t) {
    const int p = pivots[t];
    if (p == t) continue;
    for (int i = 0; i < n; ++i) {
      std::swap(inverse.re[i][t], inverse.re[i][p]);
      std::swap(inverse.im[i][t], inverse.im[i][p]);
    }
  }
}

void RealTimesSplit(ConstRealRows a, const SplitMatrix& b, SplitMatrix& c, int n) {
  for (int i = 0; i < n; ++i) {
    double* __restrict cr = c.re[i];
    double* __restrict ci = c.im[i];
    for (int j = 0; j < n; ++j) {
      cr[j] = 0.0;
      ci[j] = 0.0;
    }
    const double* ai = a[i];
    for (int k = 0; k < n; ++k) {
      const double f = ai[k];
      if (f == 0.0) continue;
      const double* __restrict br = b.re[k];
      const double* __restrict bi = b.im[k];
      for (int j = 0; j < n; ++j) {
        cr[j] += f * br[j];
        ci[j] += f * bi[j];
      }
    }
  }
}

}  // namespace korvane
