#pragma once

#include "solver/capacities.h"

// A static matrix of a discontinuity: row-major with rows of kStaticMatrixCapacity doubles.
using StaticMatrixRow = double[kStaticMatrixCapacity];
// Rows of the kernel system: kBasisCapacity doubles each.
using KernelRow = double[kBasisCapacity];
// Right-hand sides of the kernel system: 2 blocks of kModeCapacity rows.
using KernelRightHandSides = KernelRow[kModeCapacity];

// Builds the frequency-independent static matrix (order 2 * modeCount) of discontinuity d, between
// section d and section d + 1. Returns 1, or 0 after the geometry message when the sections do
// not overlap (the matrix is then left untouched).
int BuildStaticMatrix(int modeCount, int basisCount, int kernelCount, const double sectionWidth[],
                      const double offset[], StaticMatrixRow staticMatrix[], const int modeNumbers[], int d);

// Integral from lo to hi of sin(k1 (x - xa)) sin(k2 (x - xw)), k1 = m pi / a, k2 = n pi / w, k1 != k2.
double OverlapIntegral(int m, int n, double a, double w, double xa, double xw, double hi, double lo);

// The same integral for equal wavenumbers k = m pi / a.
double OverlapIntegralEqual(int m, double a, double xa, double xw, double hi, double lo);

// Solves g x = b for each of the 2 * nRows rows b of rhs (first n entries) by Gaussian elimination
// without pivoting; the solutions replace the rows, g is destroyed.
void SolveKernelSystem(KernelRow g[], KernelRightHandSides rhs[], int n, int nRows);
