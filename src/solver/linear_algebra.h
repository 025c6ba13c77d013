#pragma once

#include <vector>

#include "solver/complex_number.h"
#include "solver/row_matrix.h"

namespace korvane {

// Mode matrices are square Complex matrices stored row by row; only the leading n x n block takes
// part, whatever the row stride.

// Work arrays of LuDecompose for matrices of order up to its order, and the rows of zeros met.
struct LuScratch {
  explicit LuScratch(int order = 0) : scale(order < 0 ? 0 : order), zeroRow(order < 0 ? 0 : order) {}
  std::vector<Complex> scale;  // implicit scale factor of each row
  std::vector<char> zeroRow;   // the row is all zeros
  // Rows of zeros met since the count was last cleared; each one is a BEL character for the caller
  // to write to standard output.
  int zeroRowCount = 0;
};

// Work arrays of ComplexMatMulAdd for matrices of order up to its order.
struct ProductScratch {
  explicit ProductScratch(int order = 0) : nonZeroColumns(order, order), nonZeroCount(order < 0 ? 0 : order) {}
  Matrix<int> nonZeroColumns;     // columns of the non-zero elements of each row of b
  std::vector<int> nonZeroCount;  // how many there are
};

// Factors a (in place) into L (unit diagonal, below) and U (on and above the diagonal) of the
// row-permuted matrix by Crout's method with implicit row scaling. permutation[j] is the row
// exchanged with row j at step j; *parity is +1 or -1. A zero pivot becomes 1e-20; a row of
// zeros adds one to scratch.zeroRowCount (the bell the analysis rings for it).
void LuDecompose(ComplexRows a, int n, int permutation[], double* parity, LuScratch& scratch);

// Solves the system factored by LuDecompose for the right-hand side b, in place.
void LuSolve(ConstComplexRows a, const int permutation[], int n, Complex b[]);

// c <- alpha * a * b + beta * c over the leading n x n blocks; exact zeros of a and b are skipped.
// c must not share storage with a or b.
void ComplexMatMulAdd(Complex alpha, ConstComplexRows a, ConstComplexRows b, Complex beta, ComplexRows c, int n,
                      ProductScratch& scratch);

}  // namespace korvane
