#pragma once

#include "solver/modal_constants.h"

namespace korvane {

// Fills rows 0 .. modeCount-1, columns 0 .. sectionCount-1 of z11, z12, z22 (modal tables of the
// open-circuit impedance parameters of every mode of every section, ohm; port 1 faces the filter
// input, port 2 the output) from the modal tables and the section lengths (m): the pi-equivalent of
// each line with the asymptotic admittance taken out at every end that meets a junction.
void ComputeSectionImpedances(ConstComplexRows gamma, ConstComplexRows waveImpedance,
                              ConstComplexRows asymptoticAdmittance, const double length[], int sectionCount,
                              int modeCount, ComplexRows z11, ComplexRows z12, ComplexRows z22);

}  // namespace korvane
