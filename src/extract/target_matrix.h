#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <Eigen/Dense>

namespace korvane::extract {

// The requirements a KORVANE design's structure file states in its first title line
// ("KORVANE design: 5-pole Chebyshev band-pass, 9.75 - 10.25 GHz, return loss 20 dB").
struct DesignTarget {
  int order = 0;
  double lowerEdgeHz = 0.0, upperEdgeHz = 0.0;
  double returnLossDb = 0.0;
};
std::optional<DesignTarget> DesignTargetOfTitle(std::string_view title);

// Reads a coupling-matrix file: JSON with "coupling_matrix": [[...], ...], a square array of numbers (the
// shape `korvane extract --json` writes). False with error naming the file and what is wrong.
bool ReadCouplingMatrixFile(const std::string& path, Eigen::MatrixXd& matrix, std::string& error);

}  // namespace korvane::extract
