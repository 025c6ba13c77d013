#pragma once

#include <functional>
#include <string>
#include <vector>

#include "design/band_measures.h"
#include "design/equiripple_optimisation.h"
#include "design/filter_synthesis.h"

namespace korvane::design {

// How a response meets its requirements, measured on the design file's sweep.
struct ResponseSummary {
  BandMeasures measures;        // on the sweep points
  bool levelBandFound = false;  // the band at the return-loss level exists
  double levelBandLowHz = 0.0;  // its edges, found by a root search on the analysis
  double levelBandHighHz = 0.0;
  double worstReturnLossDb = 0.0;  // over the sweep points within f1 .. f2
};

// The whole design of one filter.
struct DesignOutcome {
  SynthesisResult synthesis;
  ResponseSummary synthesised;  // the response of the synthesis
  int bandCorrections = 0;      // times the synthesis's band was moved by the offsets of its edges
  bool optimised = false;       // the optimisation ran (false when interrupted before it)
  EquirippleResult optimisation;
  ResponseSummary final;          // the response of the dimensions written
  FilterGeometry geometry;        // the dimensions written
  long long frequencyPoints = 0;  // analysed in all
  bool interrupted = false;
};

// The sweep of a design file: the pass band widened by its width on each side, 400 intervals.
struct DesignSweep {
  double startHz = 0.0;
  double stopHz = 0.0;
  int intervalCount = 400;
};
DesignSweep DesignFileSweep(const FilterRequirements& requirements);

// The frequencies (Hz) of a sweep's points, formed as the analysis forms them.
std::vector<double> DesignSweepFrequencies(const DesignSweep& sweep);

// Measures geometry on the sweep, the band edges at the return-loss level refined to 1 kHz;
// frequencyPoints is counted up. False with error when the analysis refuses it.
bool SummariseResponse(const FilterRequirements& requirements, const FilterGeometry& geometry,
                       const ResponseFunction& analyse, ResponseSummary& summary, long long& frequencyPoints,
                       std::string& error);

// Synthesises, measures, optimises and measures again. interrupted is asked during the
// optimisation; once it returns true the best dimensions so far are kept and outcome.interrupted
// is set. False with error when the synthesis or an analysis of a measurement fails. refine, when
// given, analyses the optimisation and the final measurement instead of analyse (the filter as
// milled, synthesised on sharp corners and refined with rounded ones).
bool DesignFilter(const FilterRequirements& requirements, double permittivity, const ResponseFunction& analyse,
                  const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignOutcome& outcome,
                  std::string& error, const ResponseFunction* refine = nullptr);

}  // namespace korvane::design
