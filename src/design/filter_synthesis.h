#pragma once

#include <string>
#include <vector>

#include "design/coupling_design.h"
#include "design/filter_geometry.h"
#include "design/guide_wavelength.h"

namespace korvane::design {

// The classical design of a direct-coupled cavity filter, step by step.
struct SynthesisResult {
  std::vector<double> prototype;           // g0 .. g(n+1) of the Chebyshev low-pass prototype
  GuideWavelengthBand band;                // the pass band in the guide wavelength
  std::vector<double> inverters;           // K(j,j+1) / Z0 each coupling needs, j = 0 .. n
  std::vector<double> cavitySlopes;        // reactance slope parameter x_j / Z0 of each cavity
  std::vector<InverterEquivalent> irises;  // what each iris found gives at f0, by its own analysis
  std::vector<double> irisPhaseSlopes;     // d phi / d beta of each iris over the band (m)
  int passes = 0;                          // rounds of inverters, widths and slopes made
  FilterGeometry geometry;                 // the dimensions
  int analyses = 0;                        // frequency points analysed for it
};

// Designs the filter of requirements in a guide filled with a medium of relative permittivity
// permittivity: the prototype from the ripple the return loss gives, its inverters in the
// guide-wavelength band, each iris width by a root search on analyse's response of that iris alone
// at the centre frequency, the cavity lengths from the centre guide wavelength and the phases of the
// irises on either side, input and output guides of one guide wavelength. The inverters assume
// half-wave cavities at first; then the slope parameter of each cavity is taken from its length and
// the change of its irises' phases over the band (each iris analysed alone at the band edges), the
// inverters recomputed with them and the irises found again, until the slopes settle. Returns false with error
// set when the requirements cannot be met by such a filter (an inverter of 1 or more, an iris
// wider than the guide) or the analysis fails.
bool SynthesiseFilter(const FilterRequirements& requirements, double permittivity, const ResponseFunction& analyse,
                      SynthesisResult& result, std::string& error);

// The inverter equivalent of an iris of width widthMm alone (thickness and guide as in geometry)
// at frequencyHz, by analyse; analyses is counted up.
bool AnalyseIris(const FilterGeometry& geometry, double widthMm, double frequencyHz, const ResponseFunction& analyse,
                 InverterEquivalent& iris, int& analyses, std::string& error);

// The inverter equivalents of that iris at each of frequencies, with one analysis.
bool AnalyseIrisAt(const FilterGeometry& geometry, double widthMm, const std::vector<double>& frequencies,
                   const ResponseFunction& analyse, std::vector<InverterEquivalent>& irises, int& analyses,
                   std::string& error);

}  // namespace korvane::design
