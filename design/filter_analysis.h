#pragma once

#include <string>
#include <vector>

#include "design/design_file.h"
#include "design/filter_geometry.h"

namespace korvane::design {

// Analyses filter geometries with KORVANE's own analysis at fixed counts: each geometry is written
// as the structure file the design writes (AsWritten, FormatFilterStructure), read back, checked,
// prepared and characterised, and its frequency points computed on all cores. What is analysed is
// therefore exactly what the file holds, and the results do not depend on the number of cores.
class FilterAnalyser {
 public:
  explicit FilterAnalyser(const DesignCounts& counts) : counts_(counts) {}

  // The response at each of frequencies (Hz, increasing); false with error set (the analysis's
  // messages) when the geometry is refused.
  bool Analyse(const FilterGeometry& geometry, const std::vector<double>& frequencies,
               std::vector<PointResponse>& response, std::string& error) const;

  // This analyser as the design's response function (it must outlive the function).
  ResponseFunction AsResponseFunction() const;

  // The relative permittivity of the air the design's files describe (dry, 25 deg C, 760 mm Hg).
  double AirPermittivity() const;

  const DesignCounts& counts() const { return counts_; }

 private:
  DesignCounts counts_;
};

}  // namespace korvane::design
