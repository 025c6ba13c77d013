#pragma once

#include <complex>
#include <vector>

#include "analysis/cascade.h"
#include "analysis/face_loss_terms.h"
#include "solver/row_matrix.h"
#include "solver/split_matrix.h"

namespace korvane {

// Everything the extended analysis's cascade of one frequency point writes, for modeCount modes
// per port; reused from point to point. Unlike the default cascade it keeps no transfer block
// beyond the current one, so its size does not grow with the number of discontinuities.
struct ExtendedCascadeWorkspace {
  explicit ExtendedCascadeWorkspace(int modeCount = 0);
  SplitMatrix transfer;  // current transfer block T_e
  SplitMatrix system;    // the matrix solved for the next transfer block, then its LU factors
  SplitMatrix product;   // right-hand side, then the next transfer block
  std::vector<int> pivots;
  // Rows 0 and g - 1 of the product (-T_(2Nc+1)) ... (-T_e) of the blocks folded so far, which
  // carry the input currents to the output guide's fundamental and reported mode; and a spare row.
  std::vector<std::complex<double>> fundamentalRow, reportedRow, spareRow;
  std::vector<std::complex<double>> inputCurrents;
};

// The cascade of the chain as CascadeStructure describes it (the same chain, terminations,
// excitation and output quantities) in ordinary complex arithmetic: each transfer block is solved
// for by an LU factorisation with partial pivoting instead of being formed from an inverse, and the
// currents are carried to the output by two row vectors built during the backward fold. With active
// faces each junction also carries the loss of its conducting faces; without, the result is that
// of lossless faces bit for bit. A junction d whose entry of junctionImpedances (when given) has rows
// enters with that complex impedance matrix (2w x 2w, at this point) in place of j omega mu0 times its
// static matrix (and without face loss).
CascadeResult CascadeStructureExtended(double frequency, int modeCount, int cascadeCount, int outputMode,
                                       const std::vector<RealMatrix>& staticMatrices, ConstComplexRows sectionZ11,
                                       ConstComplexRows sectionZ12, ConstComplexRows sectionZ22,
                                       ConstComplexRows waveImpedance, ExtendedCascadeWorkspace& work,
                                       const FaceLossTerms& faces = {},
                                       const std::vector<SplitMatrix>* junctionImpedances = nullptr);

}  // namespace korvane
