#pragma once

#include "solver/capacities.h"
#include "solver/complex_number.h"
#include "solver/modal_constants.h"

// Static matrices of all discontinuities, [row][column][discontinuity]: rows and columns
// 0 .. w-1 for the port towards section d, w .. 2w-1 for the port towards section d + 1.
using DiscontinuityTableRow = double[kStaticMatrixCapacity][kDiscontinuityCapacity];
extern DiscontinuityTableRow DiscontinuityTable[kStaticMatrixCapacity];

// Folds the chain of sections 0 .. cascadeCount and discontinuities 0 .. cascadeCount-1 at
// frequency (Hz) into the reported reflection and the transmission into the reported mode
// outputMode (1-based) of the output guide, for modeCount modes per port.
void CascadeStructure(double frequency, int modeCount, int cascadeCount, int outputMode,
                      const DiscontinuityTableRow discontinuityTable[], const ModalTableRow sectionZ11[],
                      const ModalTableRow sectionZ12[], const ModalTableRow sectionZ22[],
                      const ModalTableRow waveImpedance[], Complex* reflection, Complex* transmission);
