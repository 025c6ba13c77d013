#pragma once

#include "analysis/cascade.h"
#include "analysis/extended_cascade.h"
#include "analysis/thin_iris_point.h"
#include "model/structure.h"
#include "solver/row_matrix.h"

namespace korvane {

// Everything one frequency point writes, sized from the counts of one prepared structure: the
// modal tables, the section networks and the cascade's work arrays. Made once per worker (it
// allocates) and reused for every point of that structure (a point allocates nothing); one
// workspace serves one thread at a time.
struct FrequencyWorkspace {
  explicit FrequencyWorkspace(const PreparedStructure& prepared);
  // Modal tables, modeCount rows by sectionCount columns: propagation constant gamma (1/m), wave
  // impedance (ohm) and asymptotic admittance (S) of every mode of every section.
  ComplexMatrix gamma;
  ComplexMatrix waveImpedance;
  ComplexMatrix asymptoticAdmittance;
  // Open-circuit impedance parameters of every mode of every section (ohm), same shape.
  ComplexMatrix z11;
  ComplexMatrix z12;
  ComplexMatrix z22;
  // The same for the chain seen from its other end (column Nc - i holds section i, its ports
  // exchanged): written only when the characterisation asks for the full 2-port.
  ComplexMatrix reversedWaveImpedance;
  ComplexMatrix reversedZ11;
  ComplexMatrix reversedZ12;
  ComplexMatrix reversedZ22;
  // The tables above in chain order (column c for chain section c): written only when the
  // extended analysis merged zero-length sections into their junctions (analysis/junction_chain.h).
  ComplexMatrix chainWaveImpedance;
  ComplexMatrix chainZ11;
  ComplexMatrix chainZ12;
  ComplexMatrix chainZ22;
  // The impedance matrix at this point of every chain junction that is a thin iris (no rows for the
  // others), as the chain is seen from its input and from its output; sized at the first point.
  std::vector<SplitMatrix> junctionImpedances;
  std::vector<SplitMatrix> reversedJunctionImpedances;
  ThinIrisWork thinIris;
  // The cascade's work arrays: of the default path, or (sized from the modes alone) of the
  // extended analysis; the other one is empty.
  CascadeWorkspace cascade;
  ExtendedCascadeWorkspace extendedCascade;
};

}  // namespace korvane
