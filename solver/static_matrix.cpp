#include "solver/static_matrix.h"

#include <cmath>

#include "platform/message_box.h"
#include "solver/constants.h"

namespace {

// Working storage of BuildStaticMatrix, overwritten by every call (the routine is not reentrant).
// C[g][k][i]: overlap over the aperture of mode k of side g with basis function i.
double C[2][kKernelCapacity][kBasisCapacity];
// D: normalised overlaps of the first modeCount modes of each side; after the solve, the solutions.
KernelRightHandSides D[2];
// E: copy of the normalised overlaps taken before the solve.
KernelRightHandSides E[2];
// G: symmetric kernel matrix of the basis functions; destroyed by the solve.
KernelRow G[kBasisCapacity];

// How the aperture relates to the two sides, which decides how the kernel is summed.
enum ApertureCase {
  kPartialAperture = 0,  // the aperture is part of both sides
  kWholeSide0 = 1,       // the aperture is the whole of side 0: its modes are the basis functions
  kWholeSide1 = 2,       // the aperture is the whole of side 1
};

}  // namespace

double OverlapIntegral(int m, int n, double a, double w, double xa, double xw, double hi, double lo) {
  const double k1 = m * kPi / a;
  const double k2 = n * kPi / w;
  const double xm = (hi + lo) / 2.0;
  const double u = (hi - lo) / 2.0;
  return std::sin((k1 - k2) * u) * std::cos(k1 * (xm - xa) - k2 * (xm - xw)) / (k1 - k2) -
         std::sin((k1 + k2) * u) * std::cos(k1 * (xm - xa) + k2 * (xm - xw)) / (k1 + k2);
}

double OverlapIntegralEqual(int m, double a, double xa, double xw, double hi, double lo) {
  const double k = m * kPi / a;
  return 0.5 * (hi - lo) * std::cos(k * (xa - xw)) -
         std::sin(k * (hi - lo)) * std::cos(k * (hi + lo - xa - xw)) / (2.0 * k);
}

void SolveKernelSystem(KernelRow g[], KernelRightHandSides rhs[], int n, int nRows) {
  for (int t = 0; t < n; ++t) {
    const double v = g[t][t];
    for (int j = t; j < n; ++j) {
      g[t][j] /= v;
    }
    for (int block = 0; block < 2; ++block) {
      for (int r = 0; r < nRows; ++r) {
        rhs[block][r][t] /= v;
      }
    }
    for (int i = t + 1; i < n; ++i) {
      const double factor = g[i][t];
      for (int j = t + 1; j < n; ++j) {
        g[i][j] -= factor * g[t][j];
      }
      for (int block = 0; block < 2; ++block) {
        for (int r = 0; r < nRows; ++r) {
          rhs[block][r][i] -= factor * rhs[block][r][t];
        }
      }
    }
  }
  for (int block = 0; block < 2; ++block) {
    for (int r = 0; r < nRows; ++r) {
      double* b = rhs[block][r];
      for (int i = n - 2; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) {
          b[i] -= g[i][k] * b[k];
        }
      }
    }
  }
}

int BuildStaticMatrix(int modeCount, int basisCount, int kernelCount, const double sectionWidth[],
                      const double offset[], StaticMatrixRow staticMatrix[], const int modeNumbers[], int d) {
  const int a = modeCount;
  const double a0 = sectionWidth[d];
  const double a1 = sectionWidth[d + 1];
  const double off = offset[d];

  // Aperture: the common part of side 0, [0, a0], and side 1, [off, off + a1].
  const double e1 = off + a1;
  const double lo = off > 0.0 ? off : 0.0;
  const double hi = e1 >= a0 ? a0 : e1;
  const double w = hi - lo;
  // Sections that do not overlap, or only touch, leave no aperture to expand the field on.
  if (w < 0.0 || w == 0.0) {
    ShowMessageBox("Error in the geometry. Check the input data", "VELD Analysis");
    return 0;
  }

  ApertureCase apertureCase = kPartialAperture;
  if (std::fabs(w - a0) < kEqualityTolerance) {
    apertureCase = kWholeSide0;
  } else if (std::fabs(w - a1) < kEqualityTolerance) {
    apertureCase = kWholeSide1;
  }

  const double width[2] = {a0, a1};
  const double origin[2] = {0.0, off};

  // Overlap of every kernel mode of both sides with every basis function. Where the wavenumbers
  // coincide the general closed form would divide by zero, so the equal-wavenumber form is used.
  for (int g = 0; g < 2; ++g) {
    const double ag = width[g];
    const double og = origin[g];
    for (int k = 0; k < kernelCount; ++k) {
      const double mk = modeNumbers[k];
      for (int i = 0; i < basisCount; ++i) {
        const double mi = modeNumbers[i];
        if (std::fabs(mk * kPi / ag - mi * kPi / w) < kEqualityTolerance) {
          C[g][k][i] = OverlapIntegralEqual(modeNumbers[k], ag, og, lo, hi, lo);
        } else {
          C[g][k][i] = OverlapIntegral(modeNumbers[k], modeNumbers[i], ag, w, og, lo, hi, lo);
        }
      }
    }
  }

  // Overlaps of the kept modes with the normalised mode and basis functions, and their copy.
  for (int g = 0; g < 2; ++g) {
    const double norm = 2.0 / std::sqrt(width[g] * w);
    for (int k = 0; k < a; ++k) {
      for (int i = 0; i < basisCount; ++i) {
        D[g][k][i] = norm * C[g][k][i];
        E[g][k][i] = D[g][k][i];
      }
    }
  }

  // Kernel matrix: every kernel mode weighted by its cut-off wavenumber. A side that is the whole
  // aperture has the basis functions as its modes and adds to the diagonal only.
  const double s = 4.0 * kPi / (w * a0 * a0);
  const double rho = (a0 * a0) / (a1 * a1);
  for (int i = 0; i < basisCount; ++i) {
    for (int j = i; j < basisCount; ++j) {
      double sum = 0.0;
      switch (apertureCase) {
        case kPartialAperture:
          for (int k = 0; k < kernelCount; ++k) {
            const double mk = modeNumbers[k];
            sum += mk * (C[0][k][i] * C[0][k][j] + rho * C[1][k][i] * C[1][k][j]);
          }
          break;
        case kWholeSide0:
          for (int k = 0; k < kernelCount; ++k) {
            const double mk = modeNumbers[k];
            sum += mk * rho * C[1][k][i] * C[1][k][j];
          }
          if (i == j) {
            const double mi = modeNumbers[i];
            sum += mi * (C[0][i][i] * C[0][i][i]);
          }
          break;
        case kWholeSide1:
          for (int k = 0; k < kernelCount; ++k) {
            const double mk = modeNumbers[k];
            sum += mk * C[0][k][i] * C[0][k][j];
          }
          if (i == j) {
            const double mi = modeNumbers[i];
            sum += mi * rho * (C[1][i][i] * C[1][i][i]);
          }
          break;
      }
      sum = sum * s;
      G[i][j] = sum;
      G[j][i] = sum;
    }
  }

  SolveKernelSystem(G, D, basisCount, a);

  // Block (p, q) = E_p G^-1 E_q^T; every element is summed on its own.
  for (int r = 0; r < 2 * a; ++r) {
    for (int c = 0; c < 2 * a; ++c) {
      staticMatrix[r][c] = 0.0;
    }
  }
  for (int p = 0; p < 2; ++p) {
    for (int q = 0; q < 2; ++q) {
      for (int k = 0; k < a; ++k) {
        for (int l = 0; l < a; ++l) {
          double sum = 0.0;
          for (int i = 0; i < basisCount; ++i) {
            sum += E[p][k][i] * D[q][l][i];
          }
          staticMatrix[p * a + k][q * a + l] = sum;
        }
      }
    }
  }
  return 1;
}
