/*
 * Finds the dimension changes that bring an extracted coupling matrix to a target by one
 * linearised step. The movable dimensions are listed, each is perturbed alone, and the perturbed
 * structure is analysed and extracted again to give one Jacobian column. A least-squares solve
 * then turns the remaining matrix difference into changes in mm. Structure lengths are in metres,
 * so values are converted on the way in and out.
 */
#include "extract/structure_tuning.h"

#include <cmath>

#include "extract/structure_response.h"

namespace korvane::extract {

namespace {

constexpr double kStepMm = 0.01;

// The couplings of the main line and the resonator offsets: what the tuning matches.
Eigen::VectorXd InlineEntries(const Eigen::MatrixXd& m) {
  // The first and last rows are the terminations, so a 7 x 7 matrix has n = 5: six couplings at 0
  // .. 5, then five diagonal entries at 6 .. 10.
  const Eigen::Index n = m.rows() - 2;
  Eigen::VectorXd v(2 * n + 1);
  for (Eigen::Index k = 0; k <= n; ++k) v(k) = m(k, k + 1);
  for (Eigen::Index k = 1; k <= n; ++k) v(n + k) = m(k, k);
  return v;
}

}  // namespace

std::vector<TuningDimension> TuningDimensions(const StructureDescription& s) {
  std::vector<TuningDimension> dims;
  const double guide = s.sectionWidth.front();
  for (int i = 1; i + 1 < static_cast<int>(s.sectionWidth.size()) && i < s.discontinuityCount; ++i) {
    // The relative margin keeps a cavity whose width differs from the guide's by rounding alone
    // from being taken for an iris.
    const bool iris = s.sectionWidth[static_cast<std::size_t>(i)] < guide * (1.0 - 1e-9);
    const double value = iris ? s.sectionWidth[static_cast<std::size_t>(i)] : s.sectionLength[static_cast<std::size_t>(i)];
    dims.push_back({i, iris, value * 1e3, 0.0});
  }
  return dims;
}

StructureDescription TunedStructure(const StructureDescription& structure, const std::vector<TuningDimension>& dims) {
  StructureDescription tuned = structure;
  for (const TuningDimension& d : dims) {
    const std::size_t i = static_cast<std::size_t>(d.section);
    if (d.width) {
      tuned.sectionWidth[i] += d.changeMm * 1e-3;
      // The left wall moves by half the change: offsets from and to this section keep its centre.
      if (i >= 1 && i - 1 < tuned.offset.size()) tuned.offset[i - 1] -= d.changeMm * 1e-3 / 2.0;
      // The two offset changes cancel, so later sections stay where they were: widening by 0.02 mm
      // takes 0.01 mm from the offset before and adds 0.01 mm to the one after.
      if (i < tuned.offset.size()) tuned.offset[i] += d.changeMm * 1e-3 / 2.0;
    } else {
      tuned.sectionLength[i] += d.changeMm * 1e-3;
    }
  }
  return tuned;
}

bool ComputeTuning(const StructureDescription& structure, const std::vector<double>& frequencies,
                   const ExtractionSettings& settings, const RunOptions& options, int jobs,
                   const Eigen::MatrixXd& matrix, const Eigen::MatrixXd& target, std::vector<TuningDimension>& dims,
                   std::string& error) {
  dims = TuningDimensions(structure);
  const Eigen::VectorXd base = InlineEntries(matrix);
  Eigen::MatrixXd jacobian(base.size(), static_cast<Eigen::Index>(dims.size()));
  for (std::size_t d = 0; d < dims.size(); ++d) {
    // A fresh copy of dims, whose changes are all still zero, so each column sees one dimension
    // moved.
    std::vector<TuningDimension> step = dims;
    step[d].changeMm = kStepMm;
    const std::optional<TwoPortResponse> data =
        AnalyseStructureTwoPort(TunedStructure(structure, step), frequencies, options, jobs, error);
    if (!data) return false;
    Extraction moved;
    if (!ExtractCouplingMatrix(*data, settings, moved, error)) return false;
    jacobian.col(static_cast<Eigen::Index>(d)) = (InlineEntries(moved.matrix) - base) / kStepMm;
  }
  // This decomposition also copes with a rank-deficient Jacobian or more dimensions than entries,
  // giving the smallest changes among the equally good ones.
  const Eigen::VectorXd change =
      jacobian.completeOrthogonalDecomposition().solve(InlineEntries(target) - base);
  for (std::size_t d = 0; d < dims.size(); ++d) dims[d].changeMm = change(static_cast<Eigen::Index>(d));
  return true;
}

}  // namespace korvane::extract
