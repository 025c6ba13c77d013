#include "solver/linear_algebra.h"

namespace korvane {

void LuDecompose(ComplexRows a, int n, int permutation[], double* parity, LuScratch& scratch) {
  *parity = 1.0;

  // Implicit row scaling: each row is measured relative to its largest element (the first of
  // equal magnitudes) through the complex reciprocal of that element. A row of zeros has no
  // such element: it is counted (the bell), gets the finite scale factor zero and is marked so that
  // it never wins the pivot search (the reciprocal of zero would make its merit NaN, which
  // never compares greater-or-equal). A marked row is taken only when no unmarked row is left,
  // and then its zero pivot becomes 1e-20 like any other, so the factors stay finite.
  Complex* const scale = scratch.scale.data();
  char* const zeroRow = scratch.zeroRow.data();
  for (int i = 0; i < n; ++i) {
    Complex candidate = kComplexZero;
    double largest = 0.0;
    for (int j = 0; j < n; ++j) {
      const double magnitude = Magnitude(a[i][j]);
      if (magnitude > largest) {
        largest = magnitude;
        candidate = a[i][j];
      }
    }
    zeroRow[i] = largest == 0.0;
    if (zeroRow[i]) {
      ++scratch.zeroRowCount;
      scale[i] = kComplexZero;
    } else {
      scale[i] = Reciprocal(ToPolarDivisor(candidate));
    }
  }

  for (int j = 0; j < n; ++j) {
    // Upper part of column j.
    for (int i = 0; i < j; ++i) {
      Complex sum = a[i][j];
      for (int k = 0; k < i; ++k) sum = sum - a[i][k] * a[k][j];
      a[i][j] = sum;
    }

    // Diagonal and below, with the search for the largest scaled pivot (the last of equal merits).
    double bestMerit = 0.0;
    int p = j;
    for (int i = j; i < n; ++i) {
      Complex sum = a[i][j];
      for (int k = 0; k < j; ++k) sum = sum - a[i][k] * a[k][j];
      a[i][j] = sum;
      if (zeroRow[i]) continue;
      const double merit = Magnitude(scale[i] * sum);
      if (merit >= bestMerit) {
        bestMerit = merit;
        p = i;
      }
    }

    if (p != j) {
      for (int k = 0; k < n; ++k) {
        const Complex held = a[p][k];
        a[p][k] = a[j][k];
        a[j][k] = held;
      }
      *parity = -*parity;
      // Row j's old contents now live in row p; its scale factor (and mark) go with them.
      scale[p] = scale[j];
      zeroRow[p] = zeroRow[j];
    }
    permutation[j] = p;

    if (IsExactZero(a[j][j])) a[j][j] = Complex{1e-20, 0.0};

    const Complex r = Reciprocal(ToPolarDivisor(a[j][j]));
    for (int i = j + 1; i < n; ++i) a[i][j] = a[i][j] * r;
  }
}

void LuSolve(ConstComplexRows a, const int permutation[], int n, Complex b[]) {
  // Forward substitution, undoing the row exchanges as it goes. The sums start at the first
  // non-zero entry f of the permuted right-hand side, so leading zeros cost nothing.
  int f = -1;
  for (int i = 0; i < n; ++i) {
    const int p = permutation[i];
    Complex sum = b[p];
    b[p] = b[i];
    if (f >= 0) {
      for (int k = f; k < i; ++k) sum = sum - a[i][k] * b[k];
    } else if (!IsExactZero(sum)) {
      f = i;
    }
    b[i] = sum;
  }

  // Back substitution.
  for (int i = n - 1; i >= 0; --i) {
    Complex sum = b[i];
    for (int k = i + 1; k < n; ++k) sum = sum - a[i][k] * b[k];
    b[i] = Divide(sum, a[i][i]);
  }
}

void ComplexMatMulAdd(Complex alpha, ConstComplexRows a, ConstComplexRows b, Complex beta, ComplexRows c, int n,
                      ProductScratch& scratch) {
  // The columns of the non-zero elements of each row of b: the terms of exact zeros are skipped,
  // which leaves one term per row for the diagonal matrices of the sections.
  const Rows<int> nonZeroColumns = scratch.nonZeroColumns;
  int* const nonZeroCount = scratch.nonZeroCount.data();
  for (int k = 0; k < n; ++k) {
    int count = 0;
    for (int s = 0; s < n; ++s) {
      if (!IsExactZero(b[k][s])) nonZeroColumns[k][count++] = s;
    }
    nonZeroCount[k] = count;
  }

  const bool betaZero = IsExactZero(beta);
  const bool betaOne = beta.re == 1.0 && beta.im == 0.0;
  for (int r = 0; r < n; ++r) {
    // With beta zero the old row is not read at all, so non-finite leftovers cannot leak in.
    Complex* row = c[r];
    if (betaZero) {
      for (int s = 0; s < n; ++s) row[s] = kComplexZero;
    } else if (!betaOne) {
      for (int s = 0; s < n; ++s) row[s] = beta * row[s];
    }

    // Each C(r, s) receives its terms t * B(k, s), t = alpha * A(r, k), in ascending k; running
    // over k outside and s inside keeps that order while t is formed once per (r, k) and the
    // inner loop runs along a row of B.
    for (int k = 0; k < n; ++k) {
      if (IsExactZero(a[r][k])) continue;
      const Complex t = alpha * a[r][k];
      const Complex* bRow = b[k];
      const int count = nonZeroCount[k];
      if (count == n) {
        for (int s = 0; s < n; ++s) row[s] = row[s] + t * bRow[s];
      } else {
        const int* columns = nonZeroColumns[k];
        for (int m = 0; m < count; ++m) {
          const int s = columns[m];
          row[s] = row[s] + t * bRow[s];
        }
      }
    }
  }
}

}  // namespace korvane
