#include "analysis/cascade.h"

#include <cmath>

#include "solver/linear_algebra.h"

namespace korvane {

namespace {

constexpr Complex kFloor{1e-4, 0.0};

ComplexRows Block(CascadeWorkspace& work, int element, int w) {
  return ComplexRows(work.transferBlocks).From(element * w);
}

// x = diag(values[k][column]) over the leading w x w block.
void SetDiagonal(ComplexRows x, ConstComplexRows values, int column, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) x[k][l] = kComplexZero;
    x[k][k] = values[k][column];
  }
}

// x = j omega mu0 * D_pq(d): the real block (p, q) of static matrix d times the imaginary constant.
void SetScaledStaticBlock(ComplexRows x, const RealMatrix& table, int p, int q, double omegaMu0, int w) {
  const int rowBase = p * w;
  const int columnBase = q * w;
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      const double value = table[rowBase + k][columnBase + l];
      x[k][l] = {0.0 * value, omegaMu0 * value};
    }
  }
}

void CopyMatrix(ComplexRows to, ConstComplexRows from, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) to[k][l] = from[k][l];
  }
}

// inverse = x^-1 from the LU factors of x (x is overwritten by them). Column c of the inverse is
// the solution for the unit column c, formed term for term as LuSolve forms it: the forward pass
// starts each column's sums at its first non-zero entry, the back pass divides by the pivots in
// polar form. The w solutions are carried along together, so each pivot's polar form is made
// once and the columns' independent chains of quotients overlap.
void Invert(ComplexRows x, ComplexRows inverse, int w, CascadeWorkspace& work) {
  int* const pivots = work.pivots.data();
  double parity = 1.0;
  LuDecompose(x, w, pivots, &parity, work.lu);

  // Entry k of right-hand side c lives in inverse[k][c]; the sides start as the unit columns.
  for (int k = 0; k < w; ++k) {
    for (int c = 0; c < w; ++c) inverse[k][c] = kComplexZero;
    inverse[k][k] = kComplexOne;
  }
  int* const start = work.columnStart.data();
  for (int c = 0; c < w; ++c) start[c] = -1;
  Complex* const sums = work.columnSums.data();

  // Forward substitution with the row exchanges undone on the fly.
  for (int i = 0; i < w; ++i) {
    const int p = pivots[i];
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

CascadeWorkspace::CascadeWorkspace(int modeCount, int cascadeCount)
    : transferBlocks((2 * cascadeCount + 2) * modeCount, modeCount),
      modeCurrents(static_cast<std::size_t>(2 * (cascadeCount + 1) * modeCount)),
      x1(modeCount, modeCount),
      x2(modeCount, modeCount),
      x3(modeCount, modeCount),
      x4(modeCount, modeCount),
      pivots(modeCount),
      columnStart(modeCount),
      columnSums(modeCount),
      lu(modeCount),
      product(modeCount) {}

CascadeResult CascadeStructure(double frequency, int modeCount, int cascadeCount, int outputMode,
                               const std::vector<RealMatrix>& staticMatrices, ConstComplexRows sectionZ11,
                               ConstComplexRows sectionZ12, ConstComplexRows sectionZ22, ConstComplexRows waveImpedance,
                               CascadeWorkspace& work) {
  const int w = modeCount;
  const int nc = cascadeCount;
  const int lastElement = 2 * nc + 1;
  const double omegaMu0 = 1.0 * 2.0 * kPi * frequency * kMu0;
  const ComplexRows X1 = work.x1;
  const ComplexRows X2 = work.x2;
  const ComplexRows X3 = work.x3;
  const ComplexRows X4 = work.x4;
  Complex* const currents = work.modeCurrents.data();
  ProductScratch& product = work.product;

  // Output termination: the last section loaded by the wave impedances of its modes.
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) X1[k][l] = kComplexZero;
    X1[k][k] = sectionZ22[k][nc] + waveImpedance[k][nc];
  }
  SetDiagonal(X2, sectionZ12, nc, w);
  Invert(X1, X4, w, work);
  ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(work, lastElement, w), w, product);

  // Backward fold: T_(e-1) = (Z22 of element e-1 + Z11 - Z12 T_e of element e)^-1 Z21 of element e-1.
  int s = nc;
  int d = nc - 1;
  for (int e = lastElement; e >= 2; --e) {
    if (e % 2 == 1) {
      SetDiagonal(X1, sectionZ12, s, w);
      CopyMatrix(X2, Block(work, e, w), w);
      SetScaledStaticBlock(X3, staticMatrices[d], 1, 1, omegaMu0, w);
      for (int k = 0; k < w; ++k) X3[k][k] = X3[k][k] + sectionZ11[k][s];
      ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w, product);
      Invert(X3, X4, w, work);
      SetScaledStaticBlock(X2, staticMatrices[d], 1, 0, omegaMu0, w);
      ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(work, e - 1, w), w, product);
      s = s - 1;
    } else {
      SetScaledStaticBlock(X1, staticMatrices[d], 0, 1, omegaMu0, w);
      CopyMatrix(X2, Block(work, e, w), w);
      SetScaledStaticBlock(X3, staticMatrices[d], 0, 0, omegaMu0, w);
      for (int k = 0; k < w; ++k) X3[k][k] = X3[k][k] + sectionZ22[k][s];
      ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w, product);
      Invert(X3, X4, w, work);
      SetDiagonal(X2, sectionZ12, s, w);
      ComplexMatMulAdd(kComplexOne, X4, X2, kComplexZero, Block(work, e - 1, w), w, product);
      d = d - 1;
    }
  }

  // Input port: the higher modes of the input guide terminated in their wave impedances.
  SetDiagonal(X1, sectionZ12, 0, w);
  CopyMatrix(X2, Block(work, 1, w), w);
  SetDiagonal(X3, sectionZ11, 0, w);
  for (int k = 1; k < w; ++k) X3[k][k] = X3[k][k] + waveImpedance[k][0];
  ComplexMatMulAdd(kComplexMinusOne, X1, X2, kComplexOne, X3, w, product);

  // Excitation: the fundamental driven with the voltage -1.
  const int currentCount = 2 * (nc + 1) * w;
  for (int i = 0; i < currentCount; ++i) currents[i] = kComplexZero;
  currents[0] = kComplexMinusOne;
  double parity = 1.0;
  LuDecompose(X3, w, work.pivots.data(), &parity, work.lu);
  LuSolve(X3, work.pivots.data(), w, currents);

  // Forward propagation: I_e = -T_e I_(e-1).
  for (int e = 1; e <= lastElement; ++e) {
    const ComplexRows t = Block(work, e, w);
    const Complex* previous = &currents[(e - 1) * w];
    Complex* current = &currents[e * w];
    for (int j = 0; j < w; ++j) {
      for (int k = 0; k < w; ++k) current[j] = current[j] + (t[j][k] * previous[k]) * kComplexMinusOne;
    }
  }

  const Complex inputCurrent = currents[0];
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
    transmitted = OutgoingWave(currents[lastElement * w + g], zl, z0, zin, openInput);
  }

  Complex r = s11;
  if (outputMode != 1) {
    const Complex zg = waveImpedance[g][0];
    r = kFloor;
    if (z0.re > 0.0 && zg.re > 0.0) r = OutgoingWave(currents[g], zg, z0, zin, openInput);
  }
  // The fundamental-mode 2-port: S21 into the fundamental of the output guide, which is the
  // reported transmission when the reported mode is the fundamental.
  Complex s21 = transmitted;
  if (g != 0) {
    const Complex zl0 = waveImpedance[0][nc];
    s21 = kFloor;
    if (z0.re > 0.0 && zl0.re > 0.0) s21 = OutgoingWave(currents[lastElement * w], zl0, z0, zin, openInput);
  }
  return {r, transmitted, s11, s21};
}

}  // namespace korvane
