#pragma once

#include "solver/modal_constants.h"

// Open-circuit impedance parameters of every mode of every section at the current point (ohm).
// Port 1 faces the filter input, port 2 the output.
extern ModalTable SectionZ11;
extern ModalTable SectionZ12;
extern ModalTable SectionZ22;

// Fills rows 0 .. modeCount-1, columns 0 .. sectionCount-1 of z11, z12, z22 from the modal tables
// and the section lengths (m): the pi-equivalent of each line with the asymptotic admittance taken
// out at every end that meets a junction.
void ComputeSectionImpedances(const ModalTableRow gamma[], const ModalTableRow waveImpedance[],
                              const ModalTableRow asymptoticAdmittance[], const double length[], int sectionCount,
                              int modeCount, ModalTableRow z11[], ModalTableRow z12[], ModalTableRow z22[]);
