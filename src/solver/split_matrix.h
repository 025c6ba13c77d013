#pragma once

#include <vector>

#include "solver/row_matrix.h"

namespace korvane {

// A complex matrix held as its real and its imaginary part, two real matrices of one shape, so that
// the loops along a row run over contiguous doubles. The arithmetic of these routines is ordinary
// (no polar quotients); they serve the extended analysis, which is not bound to the default path's
// order of operations.
struct SplitMatrix {
  SplitMatrix() = default;
  SplitMatrix(int rows, int columns) : re(rows, columns), im(rows, columns) {}
  RealMatrix re;
  RealMatrix im;
};

// Factors the leading n x n block of a in place into L (unit diagonal, below) and U (on and above)
// of the row-permuted matrix by Gaussian elimination with partial pivoting (largest squared
// magnitude in the column). pivots[t] is the row exchanged with row t at step t. An exactly zero
// pivot (a singular matrix) is replaced by 1e-20, as the default path's factorisation does, so that
// every result stays finite.
void SplitLuFactor(SplitMatrix& a, int n, int pivots[]);

// Solves A X = B in place for the leading n x columns block of b (its rows are the equations), A
// factored by SplitLuFactor.
void SplitLuSolve(const SplitMatrix& lu, const int pivots[], int n, SplitMatrix& b, int columns);

// inverse = A^-1 over the leading n x n block, A factored by SplitLuFactor: L^-1 by forward
// substitution on its triangle alone, then U^-1 L^-1, then the row exchanges undone on the columns.
// inverse must not share storage with lu.
void SplitLuInverse(const SplitMatrix& lu, const int pivots[], int n, SplitMatrix& inverse);

// c = a * b over the leading n x n blocks, a real (any row stride), b and c complex; c must not
// share storage with b.
void RealTimesSplit(ConstRealRows a, const SplitMatrix& b, SplitMatrix& c, int n);

}  // namespace korvane
