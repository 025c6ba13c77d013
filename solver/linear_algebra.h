#pragma once

#include "solver/capacities.h"
#include "solver/complex_number.h"

// Mode matrices are square Complex matrices stored row by row with a row stride of
// kModeCapacity; only the leading n x n block (n <= kModeCapacity) takes part.
using ModeMatrixRow = Complex[kModeCapacity];

// Factors a (in place) into L (unit diagonal, below) and U (on and above the diagonal) of the
// row-permuted matrix by Crout's method with implicit row scaling. permutation[j] is the row
// exchanged with row j at step j; *parity is +1 or -1. A zero pivot becomes 1e-20; a row of
// zeros writes one BEL character to standard output.
void LuDecompose(ModeMatrixRow a[], int n, int permutation[], double* parity);

// Solves the system factored by LuDecompose for the right-hand side b, in place.
void LuSolve(const ModeMatrixRow a[], const int permutation[], int n, Complex b[]);

// c <- alpha * a * b + beta * c over the leading n x n blocks; exact zeros of a and b are skipped.
// c must not share storage with a or b.
void ComplexMatMulAdd(Complex alpha, const ModeMatrixRow a[], const ModeMatrixRow b[], Complex beta, ModeMatrixRow c[],
                      int n);
