#pragma once

#include <string>
#include <vector>

#include <Eigen/Dense>

#include "analysis/run_options.h"
#include "extract/extraction.h"
#include "model/structure.h"

namespace korvane::extract {

// A dimension the tuning moves: an iris's width (a section narrower than the input guide) or a
// cavity's length (a section of the input guide's width), sections 1 .. N - 1.
struct TuningDimension {
  int section = 0;
  bool width = false;  // else the length
  double valueMm = 0.0;
  double changeMm = 0.0;  // the change that moves the matrix to the target
};

// The dimensions of a structure the tuning moves.
std::vector<TuningDimension> TuningDimensions(const StructureDescription& structure);

// The structure with every dimension changed by its changeMm (a width about the section's centre).
StructureDescription TunedStructure(const StructureDescription& structure, const std::vector<TuningDimension>& dims);

// The changes that move the extracted matrix of structure (extracted with settings from its analysis at
// frequencies) to target, its couplings and resonator offsets: the least-squares solution of J dx = target
// - matrix, J by finite differences (a step of 0.01 mm) over the dimensions, each structure analysed
// with options on jobs workers and extracted alike. False with error when an analysis or extraction fails.
bool ComputeTuning(const StructureDescription& structure, const std::vector<double>& frequencies,
                   const ExtractionSettings& settings, const RunOptions& options, int jobs,
                   const Eigen::MatrixXd& matrix, const Eigen::MatrixXd& target, std::vector<TuningDimension>& dims,
                   std::string& error);

}  // namespace korvane::extract
