#pragma once

#include <vector>

#include "solver/row_matrix.h"
#include "solver/split_matrix.h"

namespace korvane {

// Work arrays of ThinIrisImpedance for modeCount modes per port.
struct ThinIrisWork {
  explicit ThinIrisWork(int modeCount = 0);
  SplitMatrix inner;     // the inner ports' impedance, then its LU factors
  SplitMatrix coupling;  // the inner ports' response to the outer currents
  SplitMatrix product;
  std::vector<int> pivots;
};

// The impedance matrix (2w x 2w: the guide before's modes, then the guide after's) of a thin iris
// at one point: j omega mu0 times its four-port static matrix (solver/thin_iris_matrix.h) with the
// iris section's network (column section of z11, z12, z22, its kept modes) joined between the inner
// ports: Z = Zoo - Zoi (Zii + Zs)^-1 Zio.
void ThinIrisImpedance(const RealMatrix& fourPort, int modeCount, double omegaMu0, ConstComplexRows z11,
                       ConstComplexRows z12, ConstComplexRows z22, int section, ThinIrisWork& work,
                       SplitMatrix& impedance);

// The same impedance seen from the other port: the blocks of the two ports exchanged.
void ExchangeImpedancePorts(const SplitMatrix& impedance, int modeCount, SplitMatrix& exchanged);

}  // namespace korvane
