#pragma once

#include <functional>
#include <string>

#include "design/equiripple_cost.h"
#include "design/filter_geometry.h"
#include "design/local_optimizer.h"
#include "model/machining_grid.h"

namespace korvane::design {

// How the optimisation after the synthesis runs.
struct EquirippleSettings {
  LocalAlgorithm algorithm = LocalAlgorithm::kBobyqa;
  int maxEvaluations = 1500;
  double stopDeviationDb = 0.03;  // stop once every term of the cost is this close (dB)
  // The machining grid (mm) the dimensions written are rounded to before their response is measured
  // (model/machining_grid.h); 0 keeps the optimiser's digits.
  double gridMm = kDefaultMachiningGridMm;
};

// Where the optimisation got.
struct EquirippleResult {
  FilterGeometry geometry;  // the best dimensions found
  double startCost = 0.0;   // cost of the synthesised dimensions (dB^2)
  double cost = 0.0;        // cost of the best (dB^2)
  int evaluations = 0;      // analyses of the whole filter, each on every sample
  int frequencyPoints = 0;  // frequencies analysed in all
  LocalSearchOutcome outcome = LocalSearchOutcome::kConverged;
};

// Refines the iris widths and cavity lengths of start, kept symmetric about the middle, until the
// response analyse gives is equiripple at the required return loss with its edges at f1 and
// f2 (EquirippleCost on ChooseEquirippleSamples). interrupted is asked before each evaluation. A
// geometry the analysis refuses counts as the worst possible cost.
EquirippleResult OptimiseEquiripple(const FilterRequirements& requirements, const FilterGeometry& start,
                                    const ResponseFunction& analyse, const EquirippleSettings& settings,
                                    const std::function<bool()>& interrupted = {});

// The cost of geometry (dB^2), or nothing when the analysis refuses it; frequencyPoints is counted up.
bool EvaluateEquiripple(const FilterRequirements& requirements, const EquirippleSamples& samples,
                        const FilterGeometry& geometry, const ResponseFunction& analyse, double& cost,
                        int& frequencyPoints);

}  // namespace korvane::design
