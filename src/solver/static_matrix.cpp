#include "solver/static_matrix.h"

#include <cmath>

#include "base/message_sink.h"
#include "solver/constants.h"

namespace korvane {

namespace {

// How the aperture relates to the two sides, which decides how the kernel is summed.
enum ApertureCase {
  kPartialAperture = 0,  // the aperture is part of both sides
  kWholeSide0 = 1,       // the aperture is the whole of side 0: its modes are the basis functions
  kWholeSide1 = 2,       // the aperture is the whole of side 1
};

// sums[j] = sum over k = 0 .. kernelCount-1 (ascending, from 0) of factor[k] * side[j][k], for
// j = first .. last-1. Four sums are formed side by side so that their additions overlap.
void FactorSums(const double factor[], ConstRealRows side, int first, int last, int kernelCount, double sums[]) {
  int j = first;
  for (; j + 4 <= last; j += 4) {
    const double* c0 = side[j];
    const double* c1 = side[j + 1];
    const double* c2 = side[j + 2];
    const double* c3 = side[j + 3];
    double s0 = 0.0;
    double s1 = 0.0;
    double s2 = 0.0;
    double s3 = 0.0;
    for (int k = 0; k < kernelCount; ++k) {
      const double f = factor[k];
      s0 += f * c0[k];
      s1 += f * c1[k];
      s2 += f * c2[k];
      s3 += f * c3[k];
    }
    sums[j] = s0;
    sums[j + 1] = s1;
    sums[j + 2] = s2;
    sums[j + 3] = s3;
  }
  for (; j < last; ++j) {
    const double* c = side[j];
    double sum = 0.0;
    for (int k = 0; k < kernelCount; ++k) sum += factor[k] * c[k];
    sums[j] = sum;
  }
}

// The sums of the partial aperture: sums[j] = sum over k (ascending, from 0) of
// m_k (C0[i][k] C0[j][k] + f1[k] C1[j][k]) with f1[k] = rho C1[i][k], for j = first .. last-1,
// four side by side.
void PartialApertureSums(const double modeWeight[], const double c0i[], const double f1[], ConstRealRows side0,
                         ConstRealRows side1, int first, int last, int kernelCount, double sums[]) {
  int j = first;
  for (; j + 4 <= last; j += 4) {
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    const double* a0 = side0[j];
    const double* a1 = side0[j + 1];
    const double* a2 = side0[j + 2];
    const double* a3 = side0[j + 3];
    const double* b0 = side1[j];
    const double* b1 = side1[j + 1];
    const double* b2 = side1[j + 2];
    const double* b3 = side1[j + 3];
    for (int k = 0; k < kernelCount; ++k) {
      const double m = modeWeight[k];
      const double c = c0i[k];
      const double f = f1[k];
      s[0] += m * (c * a0[k] + f * b0[k]);
      s[1] += m * (c * a1[k] + f * b1[k]);
      s[2] += m * (c * a2[k] + f * b2[k]);
      s[3] += m * (c * a3[k] + f * b3[k]);
    }
    for (int q = 0; q < 4; ++q) sums[j + q] = s[q];
  }
  for (; j < last; ++j) {
    const double* a = side0[j];
    const double* b = side1[j];
    double sum = 0.0;
    for (int k = 0; k < kernelCount; ++k) sum += modeWeight[k] * (c0i[k] * a[k] + f1[k] * b[k]);
    sums[j] = sum;
  }
}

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

StaticMatrixScratch::StaticMatrixScratch(int modeCount, int basisCount, int kernelCount)
    : overlap{RealMatrix(basisCount, kernelCount), RealMatrix(basisCount, kernelCount)},
      modeWeight(kernelCount < 0 ? 0 : kernelCount),
      rowFactor(kernelCount < 0 ? 0 : kernelCount),
      solutions(2 * modeCount, basisCount),
      normalisedOverlaps(2 * modeCount, basisCount),
      kernel(basisCount, basisCount),
      sums(basisCount < 0 ? 0 : basisCount) {}

void SolveKernelSystem(RealRows g, RealRows rhs, int n, int nRows) {
  // The rows of both blocks are rows 0 .. 2 nRows - 1 of rhs; each element is updated on its own,
  // so one pass over all of them keeps every element's sequence of operations.
  const int rows = 2 * nRows;
  for (int t = 0; t < n; ++t) {
    double* const gt = g[t];
    const double v = gt[t];
    for (int j = t; j < n; ++j) {
      gt[j] /= v;
    }
    for (int r = 0; r < rows; ++r) {
      rhs[r][t] /= v;
    }
    for (int i = t + 1; i < n; ++i) {
      double* const gi = g[i];
      const double factor = gi[t];
      for (int j = t + 1; j < n; ++j) {
        gi[j] -= factor * gt[j];
      }
      for (int r = 0; r < rows; ++r) {
        double* const b = rhs[r];
        b[i] -= factor * b[t];
      }
    }
  }
  for (int r = 0; r < rows; ++r) {
    double* b = rhs[r];
    for (int i = n - 2; i >= 0; --i) {
      const double* gi = g[i];
      for (int k = i + 1; k < n; ++k) {
        b[i] -= gi[k] * b[k];
      }
    }
  }
}

int BuildStaticMatrix(int modeCount, int basisCount, int kernelCount, const double sectionWidth[],
                      const double offset[], RealRows staticMatrix, const int modeNumbers[], int d,
                      StaticMatrixScratch& scratch, MessageSink& sink) {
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
    sink.Report({kGeometryErrorText, kAnalysisCaption});
    return 0;
  }
  return BuildWindowStaticMatrix(modeCount, basisCount, kernelCount, {a0, a1, off, lo, hi}, staticMatrix,
                                 modeNumbers, scratch);
}

int BuildWindowStaticMatrix(int modeCount, int basisCount, int kernelCount, const JunctionWindow& junction,
                            RealRows staticMatrix, const int modeNumbers[], StaticMatrixScratch& scratch) {
  const int a = modeCount;
  const double a0 = junction.width0;
  const double a1 = junction.width1;
  const double off = junction.offset;
  const double lo = junction.low;
  const double hi = junction.high;
  const double w = hi - lo;

  ApertureCase apertureCase = kPartialAperture;
  if (std::fabs(w - a0) < kEqualityTolerance) {
    apertureCase = kWholeSide0;
  } else if (std::fabs(w - a1) < kEqualityTolerance) {
    apertureCase = kWholeSide1;
  }

  // Views of the scratch matrices, held in locals so that the external calls of the overlap
  // integrals (sine, cosine) do not make their addresses be fetched again.
  const RealRows C[2] = {scratch.overlap[0], scratch.overlap[1]};
  double* const modeWeight = scratch.modeWeight.data();
  double* const rowFactor = scratch.rowFactor.data();
  const RealRows D = scratch.solutions;
  const RealRows E = scratch.normalisedOverlaps;
  const RealRows G = scratch.kernel;
  double* const sums = scratch.sums.data();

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
          C[g][i][k] = OverlapIntegralEqual(modeNumbers[k], ag, og, lo, hi, lo);
        } else {
          C[g][i][k] = OverlapIntegral(modeNumbers[k], modeNumbers[i], ag, w, og, lo, hi, lo);
        }
      }
    }
  }

  // Overlaps of the kept modes with the normalised mode and basis functions, and their copy.
  for (int g = 0; g < 2; ++g) {
    const double norm = 2.0 / std::sqrt(width[g] * w);
    for (int k = 0; k < a; ++k) {
      for (int i = 0; i < basisCount; ++i) {
        D[g * a + k][i] = norm * C[g][i][k];
        E[g * a + k][i] = D[g * a + k][i];
      }
    }
  }

  // Kernel matrix: every kernel mode weighted by its cut-off wavenumber. A side that is the whole
  // aperture has the basis functions as its modes and adds to the diagonal only. Each term is
  // m_k (C0[i][k] C0[j][k] + (rho C1[i][k]) C1[j][k]) in case 0, ((m_k rho) C1[i][k]) C1[j][k] in
  // case 1 and (m_k C0[i][k]) C0[j][k] in case 2; the factor of the terms that does not depend on
  // j is formed once per i.
  const double s = 4.0 * kPi / (w * a0 * a0);
  const double rho = (a0 * a0) / (a1 * a1);
  for (int k = 0; k < kernelCount; ++k) modeWeight[k] = modeNumbers[k];
  for (int i = 0; i < basisCount; ++i) {
    if (scratch.cancel != nullptr && scratch.cancel->load(std::memory_order_relaxed)) return -1;
    switch (apertureCase) {
      case kPartialAperture:
        for (int k = 0; k < kernelCount; ++k) rowFactor[k] = rho * C[1][i][k];
        PartialApertureSums(modeWeight, C[0][i], rowFactor, C[0], C[1], i, basisCount, kernelCount, sums);
        break;
      case kWholeSide0:
        for (int k = 0; k < kernelCount; ++k) rowFactor[k] = modeWeight[k] * rho * C[1][i][k];
        FactorSums(rowFactor, C[1], i, basisCount, kernelCount, sums);
        {
          const double mi = modeNumbers[i];
          sums[i] += mi * (C[0][i][i] * C[0][i][i]);
        }
        break;
      case kWholeSide1:
        for (int k = 0; k < kernelCount; ++k) rowFactor[k] = modeWeight[k] * C[0][i][k];
        FactorSums(rowFactor, C[0], i, basisCount, kernelCount, sums);
        {
          const double mi = modeNumbers[i];
          sums[i] += mi * rho * (C[1][i][i] * C[1][i][i]);
        }
        break;
    }
    for (int j = i; j < basisCount; ++j) {
      const double sum = sums[j] * s;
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
            sum += E[p * a + k][i] * D[q * a + l][i];
          }
          staticMatrix[p * a + k][q * a + l] = sum;
        }
      }
    }
  }
  return 1;
}

}  // namespace korvane
