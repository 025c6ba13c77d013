#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/run_control.h"
#include "design/design_file.h"
#include "design/filter_geometry.h"

namespace korvane::design {

// Analyses filter geometries with KORVANE's own analysis at fixed counts, on the default or the
// extended path: each geometry is written as the structure file the design writes (AsWritten,
// FormatFilterStructure), read back, then checked, prepared and characterised as the analysis of that
// file with RunOptionsFor(counts) is (analysis/analysis_setup.h), and its frequency points computed
// on control's workers (AnalysePoints, analysis/analyse_points.h; an analysis is never cut short). What is analysed is therefore exactly what the file holds, and the
// results do not depend on the number of workers.
class FilterAnalyser {
 public:
  // walls: those the analysed files describe and their analysis's roughness (lossless by default).
  // With fastSweepTolerance the points of each analysis come from a fast sweep of that tolerance
  // (AnalyseListAsChosen, analysis/fast_sweep_run.h).
  explicit FilterAnalyser(const DesignCounts& counts, const RunControl& control = {}, const DesignWalls& walls = {},
                          std::optional<double> fastSweepTolerance = std::nullopt)
      : counts_(counts), control_(control.jobs), walls_(walls), fastSweepTolerance_(fastSweepTolerance) {}

  // The response at each of frequencies (Hz, increasing); false with error set (the analysis's
  // messages) when the geometry is refused.
  bool Analyse(const FilterGeometry& geometry, const std::vector<double>& frequencies,
               std::vector<PointResponse>& response, std::string& error) const;

  // This analyser as the design's response function (it must outlive the function).
  ResponseFunction AsResponseFunction() const;

  // The counts as the file of geometry records them: on the extended path at its defaults with the
  // smallest and largest kernel count the rule gives its junctions (set up at frequencyHz); else
  // counts() as they are. False with error when the geometry is refused.
  bool CountsFor(const FilterGeometry& geometry, double frequencyHz, DesignCounts& used, std::string& error) const;

  // The relative permittivity of the air the design's files describe (dry, 25 deg C, 760 mm Hg).
  double AirPermittivity() const;

  const DesignCounts& counts() const { return counts_; }
  const RunControl& control() const { return control_; }

 private:
  DesignCounts counts_;
  RunControl control_;  // its workers alone
  DesignWalls walls_;
  std::optional<double> fastSweepTolerance_;
};

}  // namespace korvane::design
