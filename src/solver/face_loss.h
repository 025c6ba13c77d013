#pragma once

#include "solver/row_matrix.h"

namespace korvane {

// The loss of the conducting faces of a junction: the parts of either section's cross-section at the
// junction plane that the aperture leaves as wall (the wider guide's end wall around an iris).
//
// On the face of side g the tangential electric field vanishes and the tangential magnetic field is
// that side's modal expansion, sum over its kept modes of I_k h_k (h_k the normalised TE_m0 mode,
// I_k the mode's current at the junction). With the surface impedance Zs = Rs (1 + j) the face adds
// to every mode pair (k, l) of that side the series impedance Zs F[k][l], F[k][l] the integral over
// the face of h_k h_l, and dissipates (Rs / 2) I^H F I. The face-loss matrix P of the junction
// (order 2 * modeCount, ordered as its static matrix) holds F of side 0 in its first diagonal block
// and F of side 1 in its second; the junction's impedance matrix becomes j omega mu0 D + Zs P. P is
// real, symmetric and independent of frequency. A side that is wholly aperture has no face.

// Writes P of discontinuity d, between section d and section d + 1 (offset as BuildStaticMatrix takes
// it), into the leading block of faceLoss. The sections must overlap.
void BuildFaceLossMatrix(int modeCount, const double sectionWidth[], const double offset[], const int modeNumbers[],
                         int d, RealRows faceLoss);

}  // namespace korvane
