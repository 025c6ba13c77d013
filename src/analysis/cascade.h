#pragma once

#include <vector>

#include "solver/complex_number.h"
#include "solver/linear_algebra.h"
#include "solver/row_matrix.h"

namespace korvane {

// Everything the cascade of one frequency point writes, sized for a chain of cascadeCount
// discontinuities with modeCount modes per port; reused from point to point.
struct CascadeWorkspace {
  CascadeWorkspace(int modeCount, int cascadeCount);
  // Transfer blocks T_e of the chain elements e = 1 .. 2Nc + 1: block e is rows e*w .. e*w + w - 1.
  ComplexMatrix transferBlocks;
  // Mode currents of every element end, w per element (2 (Nc + 1) w).
  std::vector<Complex> modeCurrents;
  // Mode matrices of the fold and the inverse.
  ComplexMatrix x1, x2, x3, x4;
  // Pivots of the LU factorisations, and the column starts and sums of the inversion.
  std::vector<int> pivots;
  std::vector<int> columnStart;
  std::vector<Complex> columnSums;
  LuScratch lu;
  ProductScratch product;
};

// What the cascade of one point gives.
struct CascadeResult {
  Complex reflection;    // reported reflection: S11 of the fundamental, or the conversion into the reported mode
  Complex transmission;  // transmission into the reported mode of the output guide
  Complex s11;           // reflection of the fundamental at the outer end of section 0
  Complex s21;           // transmission from the fundamental into the fundamental of the output guide
};

// Folds the chain of sections 0 .. cascadeCount and discontinuities 0 .. cascadeCount-1 at
// frequency (Hz) into the reported reflection and the transmission into the reported mode
// outputMode (1-based) of the output guide, for modeCount modes per port. staticMatrices holds the
// static matrix of each discontinuity; z11, z12, z22 and waveImpedance are the point's modal tables.
// A transmission through a port where its mode does not propagate is the floor 1e-4.
CascadeResult CascadeStructure(double frequency, int modeCount, int cascadeCount, int outputMode,
                               const std::vector<RealMatrix>& staticMatrices, ConstComplexRows sectionZ11,
                               ConstComplexRows sectionZ12, ConstComplexRows sectionZ22, ConstComplexRows waveImpedance,
                               CascadeWorkspace& work);

}  // namespace korvane
