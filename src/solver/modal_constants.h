#pragma once

#include "solver/complex_number.h"
#include "solver/row_matrix.h"

namespace korvane {

// A modal table holds one Complex per mode (row) and section (column). The three tables of a
// frequency point are the propagation constant gamma (1/m; a mode varies as exp(-j gamma z)), the
// modal wave impedance omega mu0 / gamma (ohm) and the asymptotic modal admittance
// kc / (j omega mu0) (S).

// beta^2 = k*k - (m*m)*pi*pi / (a_i*a_i) of mode number m in section i.
double ModalBetaSquared(int section, int modeNumber, double wavenumber, const double width[]);

// Fills rows 0 .. modeCount-1, columns 0 .. sectionCount-1 of the three tables at frequency (Hz).
// conductivity is in units of 1e7 S/m (<= 0: lossless walls); height (m) enters the wall loss only.
// roughness is the RMS height of the walls' roughness (m; 0: smooth walls, the loss as it has always
// been computed), which raises the surface resistance by the Hammerstad factor.
void ComputeModalConstants(const double width[], double height, double conductivity, ComplexRows gamma,
                           ComplexRows waveImpedance, ComplexRows asymptoticAdmittance, double frequency,
                           int sectionCount, int modeCount, const int modeNumbers[], double relativePermittivity,
                           double roughness = 0.0);

// The Hammerstad roughness factor of the surface resistance, 1 + (2 / pi) atan(1.4 (roughness /
// skin depth)^2), for walls of conductivity (units of 1e7 S/m) at frequency (Hz): 1 for smooth walls,
// 2 at most.
double RoughnessFactor(double roughness, double conductivity, double frequency);

// The surface resistance Rs (ohm) of the walls at frequency (Hz) that the wall loss uses: the skin-effect
// resistance for conductivity (units of 1e7 S/m; <= 0: 0, lossless), times the roughness factor.
double SurfaceResistance(double conductivity, double frequency, double relativePermittivity, double roughness);

}  // namespace korvane
