#pragma once

#include <string>

#include "design/filter_design.h"

namespace korvane::design {

// The insertion loss -|S21| (dB) a filter's walls give it.
struct InsertionLossPrediction {
  double centreHz = 0.0;  // the band centre (f1 + f2) / 2
  double centreDb = 0.0;  // the loss there
  double worstHz = 0.0;   // where the loss is largest, of the centre and the design file's sweep points in f1 .. f2
  double worstDb = 0.0;
};

// The insertion loss of geometry as analyse (an analysis with lossy walls) gives it at the band centre and
// at the design file's sweep points within f1 .. f2; frequencyPoints is counted up. False with error when
// the analysis refuses the geometry.
bool PredictInsertionLoss(const FilterRequirements& requirements, const FilterGeometry& geometry,
                          const ResponseFunction& analyse, InsertionLossPrediction& prediction,
                          long long& frequencyPoints, std::string& error);

}  // namespace korvane::design
