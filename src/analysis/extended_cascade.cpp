#include "analysis/extended_cascade.h"

#include <cmath>
#include <utility>

#include "solver/constants.h"

namespace korvane {

namespace {

using Cx = std::complex<double>;

constexpr Complex kFloor{1e-4, 0.0};

Cx ToCx(Complex z) { return {z.re, z.im}; }
Complex FromCx(Cx z) { return {z.real(), z.imag()}; }

// Product of two complex numbers written out, so that no library call for the infinite cases is
// made on the hot path.
Cx Times(Cx a, Cx b) { return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()}; }

// Quotient by Smith's method: no overflow for the magnitudes the analysis meets.
Cx Over(Cx a, Cx b) {
  const double br = b.real();
  const double bi = b.imag();
  if (std::fabs(br) >= std::fabs(bi)) {
    const double r = bi / br;
    const double d = br + bi * r;
    return {(a.real() + a.imag() * r) / d, (a.imag() - a.real() * r) / d};
  }
  const double r = br / bi;
  const double d = bi + br * r;
  return {(a.real() * r + a.imag()) / d, (a.imag() * r - a.real()) / d};
}

// Square root with half the angle of z, on the branch the default cascade uses (the angle of z
// taken in 0 .. 2 pi on the imaginary axis), so that both paths give the same phase of S.
Cx SquareRoot(Cx z) {
  const double magnitude = std::sqrt(std::abs(z));
  double angle;
  if (z.real() != 0.0) {
    angle = std::atan2(z.imag(), z.real());
  } else {
    angle = z.imag() >= 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
  }
  return std::polar(magnitude, angle / 2.0);
}

// The wave leaving through a port of wave impedance portImpedance for a unit wave incident at the
// input: 2 t sqrt(Z0 / Zport) with t = current Zport Zin / (Z0 + Zin); t = current Zport for an open
// input.
Cx OutgoingWave(Cx current, Cx portImpedance, Cx z0, Cx zin, bool openInput) {
  Cx t = Times(current, portImpedance);
  if (!openInput) t = Over(Times(t, zin), z0 + zin);
  return 2.0 * Times(t, SquareRoot(Over(z0, portImpedance)));
}

// row <- -row * t over the leading w columns (spare holds the result before it is copied back).
void FoldRow(std::vector<Cx>& row, std::vector<Cx>& spare, const SplitMatrix& t, int w) {
  for (int j = 0; j < w; ++j) spare[j] = 0.0;
  for (int i = 0; i < w; ++i) {
    const double fr = row[i].real();
    const double fi = row[i].imag();
    if (fr == 0.0 && fi == 0.0) continue;
    const double* tr = t.re[i];
    const double* ti = t.im[i];
    for (int j = 0; j < w; ++j) spare[j] -= Cx(fr * tr[j] - fi * ti[j], fr * ti[j] + fi * tr[j]);
  }
  row.swap(spare);
}

// x = j omega mu0 D_pq(d) with values added on the diagonal.
void SetStaticBlock(SplitMatrix& x, const RealMatrix& table, int p, int q, double omegaMu0, int w) {
  for (int k = 0; k < w; ++k) {
    const double* row = table[p * w + k] + q * w;
    double* xr = x.re[k];
    double* xi = x.im[k];
    for (int l = 0; l < w; ++l) {
      xr[l] = 0.0;
      xi[l] = omegaMu0 * row[l];
    }
  }
}

void AddDiagonal(SplitMatrix& x, ConstComplexRows values, int column, int w) {
  for (int k = 0; k < w; ++k) {
    x.re[k][k] += values[k][column].re;
    x.im[k][k] += values[k][column].im;
  }
}

// x = diag(values[k][column]).
void SetDiagonal(SplitMatrix& x, ConstComplexRows values, int column, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      x.re[k][l] = 0.0;
      x.im[k][l] = 0.0;
    }
    x.re[k][k] = values[k][column].re;
    x.im[k][k] = values[k][column].im;
  }
}

// x = x diag(values[k][column]).
void ScaleColumns(SplitMatrix& x, ConstComplexRows values, int column, int w) {
  for (int k = 0; k < w; ++k) {
    double* xr = x.re[k];
    double* xi = x.im[k];
    for (int l = 0; l < w; ++l) {
      const double fr = values[l][column].re;
      const double fi = values[l][column].im;
      const double r = xr[l];
      const double i = xi[l];
      xr[l] = r * fr - i * fi;
      xi[l] = r * fi + i * fr;
    }
  }
}

// x -= diag(values[k][column]) t.
void SubtractDiagonalTimes(SplitMatrix& x, ConstComplexRows values, int column, const SplitMatrix& t, int w) {
  for (int k = 0; k < w; ++k) {
    const double fr = values[k][column].re;
    const double fi = values[k][column].im;
    const double* tr = t.re[k];
    const double* ti = t.im[k];
    double* xr = x.re[k];
    double* xi = x.im[k];
    for (int l = 0; l < w; ++l) {
      xr[l] -= fr * tr[l] - fi * ti[l];
      xi[l] -= fr * ti[l] + fi * tr[l];
    }
  }
}

// x = block (p, q) of a junction's complex impedance matrix (2w x 2w).
void CopyImpedanceBlock(SplitMatrix& x, const SplitMatrix& z, int p, int q, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      x.re[k][l] = z.re[p * w + k][q * w + l];
      x.im[k][l] = z.im[p * w + k][q * w + l];
    }
  }
}

// x = Z11 - Z12 t for a junction's complex impedance matrix z.
void SetInputImpedance(SplitMatrix& x, const SplitMatrix& z, const SplitMatrix& t, int w) {
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      double re = z.re[k][l];
      double im = z.im[k][l];
      for (int m = 0; m < w; ++m) {
        const double ar = z.re[k][w + m];
        const double ai = z.im[k][w + m];
        re -= ar * t.re[m][l] - ai * t.im[m][l];
        im -= ar * t.im[m][l] + ai * t.re[m][l];
      }
      x.re[k][l] = re;
      x.im[k][l] = im;
    }
  }
}

}  // namespace

ExtendedCascadeWorkspace::ExtendedCascadeWorkspace(int modeCount)
    : transfer(modeCount, modeCount),
      system(modeCount, modeCount),
      product(modeCount, modeCount),
      pivots(modeCount < 0 ? 0 : modeCount),
      fundamentalRow(modeCount < 0 ? 0 : modeCount),
      reportedRow(modeCount < 0 ? 0 : modeCount),
      spareRow(modeCount < 0 ? 0 : modeCount),
      inputCurrents(modeCount < 0 ? 0 : modeCount) {}

CascadeResult CascadeStructureExtended(double frequency, int modeCount, int cascadeCount, int outputMode,
                                       const std::vector<RealMatrix>& staticMatrices, ConstComplexRows sectionZ11,
                                       ConstComplexRows sectionZ12, ConstComplexRows sectionZ22,
                                       ConstComplexRows waveImpedance, ExtendedCascadeWorkspace& work,
                                       const FaceLossTerms& faces,
                                       const std::vector<SplitMatrix>* junctionImpedances) {
  const int w = modeCount;
  const int nc = cascadeCount;
  const int g = outputMode - 1;
  const double omegaMu0 = 2.0 * kPi * frequency * kMu0;
  SplitMatrix& t = work.transfer;
  SplitMatrix& x = work.system;
  SplitMatrix& y = work.product;
  const bool faceLoss = faces.Active();
  const double rs = faces.surfaceResistance;

  // Output termination: T = (Z22 + Zw)^-1 Z12 of the last section, diagonal.
  for (int k = 0; k < w; ++k) {
    for (int l = 0; l < w; ++l) {
      t.re[k][l] = 0.0;
      t.im[k][l] = 0.0;
    }
    const Cx v = Over(ToCx(sectionZ12[k][nc]), ToCx(sectionZ22[k][nc]) + ToCx(waveImpedance[k][nc]));
    t.re[k][k] = v.real();
    t.im[k][k] = v.imag();
  }
  for (int k = 0; k < w; ++k) {
    work.fundamentalRow[k] = 0.0;
    work.reportedRow[k] = 0.0;
  }
  work.fundamentalRow[0] = 1.0;
  work.reportedRow[g] = 1.0;
  FoldRow(work.fundamentalRow, work.spareRow, t, w);
  if (g != 0) FoldRow(work.reportedRow, work.spareRow, t, w);

  // Backward fold, a section and the discontinuity before it per round.
  for (int s = nc; s >= 1; --s) {
    const int d = s - 1;
    const RealMatrix& table = staticMatrices[d];
    // A junction given by its impedance matrix at this point (a thin iris) instead of a static one.
    const SplitMatrix* impedance = nullptr;
    if (junctionImpedances != nullptr && (*junctionImpedances)[d].re.rows() > 0) impedance = &(*junctionImpedances)[d];
    // Section s: T' = (j w mu0 D22 + Z11_s - Z12_s T)^-1 (j w mu0 D21).
    if (impedance != nullptr) {
      CopyImpedanceBlock(x, *impedance, 1, 1, w);
    } else {
      SetStaticBlock(x, table, 1, 1, omegaMu0, w);
    }
    AddDiagonal(x, sectionZ11, s, w);
    SubtractDiagonalTimes(x, sectionZ12, s, t, w);
    if (impedance != nullptr) {
      CopyImpedanceBlock(y, *impedance, 1, 0, w);
    } else {
      SetStaticBlock(y, table, 1, 0, omegaMu0, w);
      if (faceLoss) {
        AddFaceLossBlock(x, (*faces.matrices)[d], 1, 1, rs, w);
        AddFaceLossBlock(y, (*faces.matrices)[d], 1, 0, rs, w);
      }
    }
    SplitLuFactor(x, w, work.pivots.data());
    SplitLuSolve(x, work.pivots.data(), w, y, w);
    std::swap(t, y);
    FoldRow(work.fundamentalRow, work.spareRow, t, w);
    if (g != 0) FoldRow(work.reportedRow, work.spareRow, t, w);

    // Discontinuity d: T' = (j w mu0 D11 + Z22_d - j w mu0 D12 T)^-1 Z12_d.
    if (impedance != nullptr) {
      SetInputImpedance(x, *impedance, t, w);
    } else {
      RealTimesSplit(ConstRealRows(table[0] + w, table.columns()), t, y, w);
      for (int k = 0; k < w; ++k) {
        const double* d11 = table[k];
        for (int l = 0; l < w; ++l) {
          // j w mu0 (D11 - P) with P = D12 T complex: real part w mu0 Im P, imaginary w mu0 (D11 - Re P).
          x.re[k][l] = omegaMu0 * y.im[k][l];
          x.im[k][l] = omegaMu0 * (d11[l] - y.re[k][l]);
        }
      }
    }
    AddDiagonal(x, sectionZ22, d, w);
    if (faceLoss && impedance == nullptr) AddFaceLossThrough(x, (*faces.matrices)[d], t, rs, y, w);
    SplitLuFactor(x, w, work.pivots.data());
    SplitLuInverse(x, work.pivots.data(), w, t);
    ScaleColumns(t, sectionZ12, d, w);
    FoldRow(work.fundamentalRow, work.spareRow, t, w);
    if (g != 0) FoldRow(work.reportedRow, work.spareRow, t, w);
  }

  // Input port: Z11_0 (plus the wave impedances of the higher modes) - Z12_0 T_1, driven in the
  // fundamental with the voltage -1.
  SetDiagonal(x, sectionZ11, 0, w);
  for (int k = 1; k < w; ++k) {
    x.re[k][k] += waveImpedance[k][0].re;
    x.im[k][k] += waveImpedance[k][0].im;
  }
  SubtractDiagonalTimes(x, sectionZ12, 0, t, w);
  SplitLuFactor(x, w, work.pivots.data());
  for (int k = 0; k < w; ++k) {
    y.re[k][0] = 0.0;
    y.im[k][0] = 0.0;
  }
  y.re[0][0] = -1.0;
  SplitLuSolve(x, work.pivots.data(), w, y, 1);
  for (int k = 0; k < w; ++k) work.inputCurrents[k] = Cx(y.re[k][0], y.im[k][0]);

  Cx outFundamental = 0.0;
  Cx outReported = 0.0;
  for (int k = 0; k < w; ++k) {
    outFundamental += Times(work.fundamentalRow[k], work.inputCurrents[k]);
    if (g != 0) outReported += Times(work.reportedRow[k], work.inputCurrents[k]);
  }
  if (g == 0) outReported = outFundamental;

  const Cx inputCurrent = work.inputCurrents[0];
  const bool openInput = inputCurrent == Cx(0.0, 0.0);
  const Cx zin = openInput ? Cx(0.0, 0.0) : Over(Cx(1.0, 0.0), -inputCurrent);
  const Cx z0 = ToCx(waveImpedance[0][0]);
  Cx s11 = 1.0;
  if (!openInput) {
    const Cx zn = Over(zin, z0);
    s11 = Over(zn - 1.0, zn + 1.0);
  }
  const Cx zl = ToCx(waveImpedance[g][nc]);
  Complex transmitted = kFloor;
  if (z0.real() > 0.0 && zl.real() > 0.0) transmitted = FromCx(OutgoingWave(outReported, zl, z0, zin, openInput));
  Complex reflection = FromCx(s11);
  if (g != 0) {
    const Cx zg = ToCx(waveImpedance[g][0]);
    reflection = kFloor;
    if (z0.real() > 0.0 && zg.real() > 0.0) {
      reflection = FromCx(OutgoingWave(work.inputCurrents[g], zg, z0, zin, openInput));
    }
  }
  Complex s21 = transmitted;
  if (g != 0) {
    const Cx zl0 = ToCx(waveImpedance[0][nc]);
    s21 = kFloor;
    if (z0.real() > 0.0 && zl0.real() > 0.0) s21 = FromCx(OutgoingWave(outFundamental, zl0, z0, zin, openInput));
  }
  return {reflection, transmitted, FromCx(s11), s21};
}

}  // namespace korvane
