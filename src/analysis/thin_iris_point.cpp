/*
 * Reduces an iris's four-port matrix to its two outer ports for one frequency, and can swap those
 * ports. The section network is added to the inner ports, their response to the outer currents is
 * solved for, and that response is folded back into the outer block.
 */
#include "analysis/thin_iris_point.h"

namespace korvane {

ThinIrisWork::ThinIrisWork(int modeCount)
    : inner(2 * modeCount, 2 * modeCount),
      coupling(2 * modeCount, 2 * modeCount),
      product(2 * modeCount, 2 * modeCount),
      pivots(modeCount < 0 ? 0 : 2 * modeCount) {}

void ThinIrisImpedance(const RealMatrix& fourPort, int modeCount, double omegaMu0, ConstComplexRows z11,
                       ConstComplexRows z12, ConstComplexRows z22, int section, ThinIrisWork& work,
                       SplitMatrix& impedance) {
  const int w = modeCount;
  const int n = 2 * w;
  // Inner ports: j omega mu0 D_ii plus the section's open-circuit impedances; and j omega mu0 D_io.
  for (int r = 0; r < n; ++r) {
    // Inner ports fill the second half of the rows and columns: with 2 modes, n is 4 and r = 0
    // reads row 4, columns 4 to 7 for inner and 0 to 3 for coupling.
    const double* d = fourPort[n + r];
    for (int c = 0; c < n; ++c) {
      work.inner.re[r][c] = 0.0;
      work.inner.im[r][c] = omegaMu0 * d[n + c];
      work.coupling.re[r][c] = 0.0;
      work.coupling.im[r][c] = omegaMu0 * d[c];
    }
  }
  // The section couples a mode only to itself, so with w = 3, k = 1 touches just (1,1), (1,4),
  // (4,1) and (4,4).
  for (int k = 0; k < w; ++k) {
    const Complex a = z11[k][section];
    const Complex b = z12[k][section];
    const Complex c = z22[k][section];
    work.inner.re[k][k] += a.re;
    work.inner.im[k][k] += a.im;
    work.inner.re[k][w + k] += b.re;
    work.inner.im[k][w + k] += b.im;
    work.inner.re[w + k][k] += b.re;
    work.inner.im[w + k][k] += b.im;
    work.inner.re[w + k][w + k] += c.re;
    work.inner.im[w + k][w + k] += c.im;
  }
  SplitLuFactor(work.inner, n, work.pivots.data());
  SplitLuSolve(work.inner, work.pivots.data(), n, work.coupling, n);
  // Z = j omega mu0 (D_oo - D_oi X) with X the inner ports' response (complex).
  RealTimesSplit(ConstRealRows(fourPort[0] + n, fourPort.columns()), work.coupling, work.product, n);
  // Multiplying by j swaps the parts: -j times (p + jq) is q - jp, so the product's imaginary part
  // enters the real part with a plus sign.
  for (int r = 0; r < n; ++r) {
    const double* d = fourPort[r];
    for (int c = 0; c < n; ++c) {
      impedance.re[r][c] = omegaMu0 * work.product.im[r][c];
      impedance.im[r][c] = omegaMu0 * (d[c] - work.product.re[r][c]);
    }
  }
}

// The two matrices must be distinct, because entries of the first block are written before the
// same positions are read for the last.
void ExchangeImpedancePorts(const SplitMatrix& impedance, int modeCount, SplitMatrix& exchanged) {
  const int w = modeCount;
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      for (const auto part : {&SplitMatrix::re, &SplitMatrix::im}) {
        const RealMatrix& from = impedance.*part;
        RealMatrix& to = exchanged.*part;
        to[k][l] = from[w + k][w + l];
        to[w + k][l] = from[k][w + l];
        to[k][w + l] = from[w + k][l];
        to[w + k][w + l] = from[k][l];
      }
    }
  }
}

}  // namespace korvane
