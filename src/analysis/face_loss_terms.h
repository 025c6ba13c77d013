#pragma once

#include <vector>

#include "model/structure.h"
#include "solver/row_matrix.h"
#include "solver/split_matrix.h"

namespace korvane {

// The junctions' face loss at one frequency point of the extended cascade: the face-loss matrix P of
// each discontinuity (solver/face_loss.h, ordered as the static matrices; null or empty: no face
// loss) and the walls' surface resistance Rs (ohm). Junction d's impedance matrix becomes
// j omega mu0 D_d + Zs P_d with the surface impedance Zs = Rs (1 + j): symmetric, so the chain stays
// reciprocal, and its real part dissipates (Rs / 2) J^H P J.
struct FaceLossTerms {
  const std::vector<RealMatrix>* matrices = nullptr;
  double surfaceResistance = 0.0;

  bool Active() const { return matrices != nullptr && !matrices->empty() && surfaceResistance > 0.0; }
};

// The face loss of structure's walls at frequency (Hz) for the given face-loss matrices (those of the
// characterisation: empty when the faces do not dissipate). Rs is the walls' surface resistance of
// the side-wall loss, roughness included.
FaceLossTerms FacesAt(const StructureDescription& structure, const std::vector<RealMatrix>& matrices,
                      double frequency);

// x += Zs P_pq, block (p, q) of the face-loss matrix of order 2w.
void AddFaceLossBlock(SplitMatrix& x, const RealMatrix& faceLoss, int p, int q, double surfaceResistance, int w);

// x += Zs (P_11 - P_12 t), the face loss of a junction's port 1 with everything after it connected
// through the current transfer t; product is scratch of order w.
void AddFaceLossThrough(SplitMatrix& x, const RealMatrix& faceLoss, const SplitMatrix& t, double surfaceResistance,
                        SplitMatrix& product, int w);

}  // namespace korvane
