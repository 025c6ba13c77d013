#pragma once

#include "solver/capacities.h"
#include "solver/complex_number.h"

// A modal table: one Complex per mode (row) and section (column).
using ModalTableRow = Complex[kSectionCapacity];
using ModalTable = ModalTableRow[kModeCapacity];

// The modal tables of the current frequency point, rewritten at every point.
extern ModalTable Gamma;                 // propagation constant gamma (1/m), mode varies as exp(-j gamma z)
extern ModalTable WaveImpedance;         // modal wave impedance omega mu0 / gamma (ohm)
extern ModalTable AsymptoticAdmittance;  // asymptotic modal admittance kc / (j omega mu0) (S)

// beta^2 = k*k - (m*m)*pi*pi / (a_i*a_i) of mode number m in section i.
double ModalBetaSquared(int section, int modeNumber, double wavenumber, const double width[]);

// Fills rows 0 .. modeCount-1, columns 0 .. sectionCount-1 of the three tables at frequency (Hz).
// conductivity is in units of 1e7 S/m (<= 0: lossless walls); height (m) enters the wall loss only.
void ComputeModalConstants(const double width[], double height, double conductivity, ModalTableRow gamma[],
                           ModalTableRow waveImpedance[], ModalTableRow asymptoticAdmittance[], double frequency,
                           int sectionCount, int modeCount, const int modeNumbers[], double relativePermittivity);
