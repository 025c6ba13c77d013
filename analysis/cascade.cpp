#include "analysis/cascade.h"

#include <cmath>

#include "solver/linear_algebra.h"

DiscontinuityTableRow DiscontinuityTable[kStaticMatrixCapacity];

namespace {

// Rows of TransferBlocks: block e (e = 1 .. 2Nc + 1) occupies rows e*w .. e*w + w - 1, so the largest
// structure the checks admit (28 cascaded discontinuities, 17 modes) needs (2*28 + 2) * 17 rows.
constexpr int kTransferRowCapacity = (2 * (kDiscontinuityCapacity - 1) + 2) * (kModeCapacity - 1);
constexpr int kModeCurrentCapacity = 2 * kSectionCapacity * kModeCapacity;

ModeMatrixRow TransferBlocks[kTransferRowCapacity];
Complex ModeCurrents[kModeCurrentCapacity];
ModeMatrixRow X1[kModeCapacity];
ModeMatrixRow X2[kModeCapacity];
ModeMatrixRow X3[kModeCapacity];
ModeMatrixRow X4[kModeCapacity];
int Pivots[kModeCapacity];

constexpr Complex kFloor{1e-4, 0.0};

ModeMatrixRow* Block(int element, int w) { return &TransferBlocks[element * w]; }

// x = diag(values[k][column]) over the leading w x w block.
void SetDiagonal(ModeMatrixRow x[], const ModalTableRow values[], int column, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) x[k][l] = kComplexZero;
    x[k][k] = values[k][column];
  }
}

// x = j omega mu0 * D_pq(d): the real block (p, q) of static matrix d times the imaginary constant.
void SetScaledStaticBlock(ModeMatrixRow x[], const DiscontinuityTableRow table[], int d, int p, int q, double omegaMu0,
                          int w) {
  const int rowBase = p * w;
  const int columnBase = q * w;
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      const double value = table[rowBase + k][columnBase + l][d];
      x[k][l] = {0.0 * value, omegaMu0 * value};
    }
  }
}

void CopyMatrix(ModeMatrixRow to[], const ModeMatrixRow from[], int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) to[k][l] = from[k][l];
  }
}

// inverse = x^-1 from the LU factors of x (x is overwritten by them). Column c of the inverse is
// the solution for the unit column c, formed term for term as LuSolve forms it: the forward pass
// starts each column's sums at its first non-zero entry, the back pass divides by the pivots in
// polar form. The w solutions are carried along together, so each pivot's polar form is made
// once and the columns' independent chains of quotients overlap.
void Invert(ModeMatrixRow x[], ModeMatrixRow inverse[], int w) {
  double parity = 1.0;
  LuDecompose(x, w, Pivots, &parity);

  // Entry k of right-hand side c lives in inverse[k][c]; the sides start as the unit columns.
  for (int k = 0; k < w; ++k) {
    for (int c = 0; c < w; ++c) inverse[k][c] = kComplexZero;
    inverse[k][k] = kComplexOne;
  }
  int start[kModeCapacity];
  for (int c = 0; c < w; ++c) start[c] = -1;
  Complex sums[kModeCapacity];

  // Forward substitution with the row exchanges undone on the fly.
  for (int i = 0; i < w; ++i) {
    const int p = Pivots[i];
    for (int c = 0; c < w; ++c) {
      sums[c] = inverse[p][c];
      inverse[p][c] = inverse[i][c];
    }
    for (int c = 0; c < w; ++c) {
      Complex sum = sums[c];
      if (start[c] >= 0) {
        for (int k = start[c]; k < i; ++k) sum = sum - x[i][k] * inverse[k][c];
      } else if (!IsExactZero(sum)) {
        start[c] = i;
      }
      inverse[i][c] = sum;
    }
  }

  // Back substitution.
  for (int i = w - 1; i >= 0; --i) {
    for (int c = 0; c < w; ++c) sums[c] = inverse[i][c];
    for (int k = i + 1; k < w; ++k) {
      const Complex factor = x[i][k];
      for (int c = 0; c < w; ++c) sums[c] = sums[c] - factor * inverse[k][c];
    }
    const PolarDivisor pivot = ToPolarDivisor(x[i][i]);
    for (int c = 0; c < w; ++c) inverse[i][c] = Divide(sums[c], pivot);
  }
}

// Square root with half the angle of z (pi/4 or 3pi/4 on the imaginary axis).
Complex SquareRoot(Complex z) {
  const double magnitude = std::sqrt(std::sqrt(z.re * z.re + z.im * z.im));
  const double angle = Angle(z) / 2.0;
  return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// 2 t sqrt(Z0 / Zport) with t = current * Zport * Zin / (Z0 + Zin): the wave leaving through a
// port of wave impedance Zport for a unit wave incident at the input. An open input (zero input
// current) takes the limit t = current * Zport.
Complex OutgoingWave(Complex current, Complex portImpedance, Complex z0, Complex zin, bool openInput) {
  const Complex a = current * portImpedance;
  Complex t = a;
  if (!openInput) {
    const Complex b = a * zin;
    t = Divide(b, z0 + zin);
  }
  const Complex r = Divide(z0, portImpedance);
  const Complex q = SquareRoot(r);
  const Complex twiceT{2.0 * t.re, 2.0 * t.im};
  return twiceT * q;
}

}  // namespace

void CascadeStructure(double frequency, int modeCount, int cascadeCount, int outputMode,
                      const DiscontinuityTableRow discontinuityTable[], const ModalTableRow sectionZ11[],
                      const ModalTableRow sectionZ12[], const ModalTableRow sectionZ22[],
                      const ModalTableRow waveImpedance[], Complex* reflection, Complex* transmission) {
  const int w = modeCount;
  const int nc = cascadeCount;
  const int lastElement = 2 * nc + 1;
  const double omegaMu0 = 1.0 * 2.0 * kPi * frequency * kMu0;

  // Output termination: the last section loaded by the wave impedances of its modes.
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) X1[k][l] = kComplexZero;
    X1[k][k] = sectionZ22[k][nc] + waveImpedance[k][nc];
  }
  SetDiagonal(X2, sectionZ12, nc, w);
  Invert(X1, X4, w);
  ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(lastElement, w), w);

  // Backward fold: T_(e-1) = (Z22 of element e-1 + Z11 - Z12 T_e of element e)^-1 Z21 of element e-1.
  int s = nc;
  int d = nc - 1;
  for (int e = lastElement; e >= 2; --e) {
    if (e % 2 == 1) {
      SetDiagonal(X1, sectionZ12, s, w);
      CopyMatrix(X2, Block(e, w), w);
      SetScaledStaticBlock(X3, discontinuityTable, d, 1, 1, omegaMu0, w);
      for (int k = 0; k < w; ++k) X3[k][k] = X3[k][k] + sectionZ11[k][s];
      ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w);
      Invert(X3, X4, w);
      SetScaledStaticBlock(X2, discontinuityTable, d, 1, 0, omegaMu0, w);
      ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(e - 1, w), w);
      s = s - 1;
    } else {
      SetScaledStaticBlock(X1, discontinuityTable, d, 0, 1, omegaMu0, w);
      CopyMatrix(X2, Block(e, w), w);
      SetScaledStaticBlock(X3, discontinuityTable, d, 0, 0, omegaMu0, w);
      for (int k = 0; k < w; ++k) X3[k][k] = X3[k][k] + sectionZ22[k][s];
      ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w);
      Invert(X3, X4, w);
      SetDiagonal(X2, sectionZ12, s, w);
      ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(e - 1, w), w);
      d = d - 1;
    }
  }

  // Input port: the higher modes of the input guide terminated in their wave impedances.
  SetDiagonal(X1, sectionZ12, 0, w);
  CopyMatrix(X2, Block(1, w), w);
  SetDiagonal(X3, sectionZ11, 0, w);
  for (int k = 1; k < w; ++k) X3[k][k] = X3[k][k] + waveImpedance[k][0];
  ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w);

  // Excitation: the fundamental driven with the voltage -1.
  const int currentCount = 2 * (nc + 1) * w;
  for (int i = 0; i < currentCount; ++i) ModeCurrents[i] = kComplexZero;
  ModeCurrents[0] = kComplexMinusOne;
  double parity = 1.0;
  LuDecompose(X3, w, Pivots, &parity);
  LuSolve(X3, Pivots, w, ModeCurrents);

  // Forward propagation: I_e = -T_e I_(e-1).
  for (int e = 1; e <= lastElement; ++e) {
    const ModeMatrixRow* t = Block(e, w);
    const Complex* previous = &ModeCurrents[(e - 1) * w];
    Complex* current = &ModeCurrents[e * w];
    for (int j = 0; j < w; ++j) {
      for (int k = 0; k < w; ++k) current[j] = current[j] + (t[j][k] * previous[k]) * kComplexMinusOne;
    }
  }

  const Complex inputCurrent = ModeCurrents[0];
  const bool openInput = IsExactZero(inputCurrent);
  const Complex zin = openInput ? kComplexZero : Divide(kComplexOne, Complex{-inputCurrent.re, -inputCurrent.im});
  const Complex z0 = waveImpedance[0][0];
  Complex s11 = kComplexOne;
  if (!openInput) {
    const Complex zn = Divide(zin, z0);
    s11 = Divide(zn - kComplexOne, zn + kComplexOne);
  }

  const int g = outputMode - 1;
  const Complex zl = waveImpedance[g][nc];
  Complex transmitted = kFloor;
  if (z0.re > 0.0 && zl.re > 0.0) {
    transmitted = OutgoingWave(ModeCurrents[lastElement * w + g], zl, z0, zin, openInput);
  }

  Complex r = s11;
  if (outputMode != 1) {
    const Complex zg = waveImpedance[g][0];
    r = kFloor;
    if (z0.re > 0.0 && zg.re > 0.0) r = OutgoingWave(ModeCurrents[g], zg, z0, zin, openInput);
  }
  *reflection = r;
  *transmission = transmitted;
}
