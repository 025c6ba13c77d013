#pragma once

#include "solver/row_matrix.h"

namespace korvane {

// Two junctions and the short section between them (an iris of thickness t), solved together as one
// junction between the guides on either side. Lengths in metres, each guide's left wall measured
// from the left wall of the guide before.
struct ThinIris {
  double widthBefore = 0.0;
  double widthIris = 0.0;
  double widthAfter = 0.0;
  double irisOffset = 0.0;   // left wall of the iris section from that of the guide before
  double afterOffset = 0.0;  // left wall of the guide after from that of the iris section
  double thickness = 0.0;    // t > 0
};

// The static matrix of a thin iris as a junction of four ports of modeCount modes each: the guide
// before (rows 0 .. w-1), the guide after (w .. 2w-1), and the iris section's kept modes at its
// opening onto the guide before (2w .. 3w-1) and onto the guide after (3w .. 4w-1), order 4w. The
// field is expanded in basisCount sine functions on each of the two openings; the kernel sums
// kernelCount modes of each guide as every junction does. The iris section's kept modes enter as at
// every junction (their dynamics are the section's network, joined at every point); its modes beyond
// them couple the two openings as quasi-static lines of length t: kc coth(kc t) on each opening and
// -kc csch(kc t) between them, kc their cut-off wavenumber (for them gamma is close to -j kc, so the
// matrix does not depend on frequency). The matrix is symmetrised. Returns false when an opening
// has no width.
bool BuildThinIrisMatrix(int modeCount, int basisCount, int kernelCount, const ThinIris& iris,
                         const int modeNumbers[], RealRows staticMatrix);

}  // namespace korvane
