/*
 * Runs the analysis on a structure description and packs the result for matrix extraction. The
 * setup either yields the prepared structure or leaves its messages in the sink, whose first line
 * becomes the error; the points are then analysed and filtered in the order given.
 */
#include "extract/structure_response.h"

#include <memory>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_workspace.h"
#include "analysis/two_port.h"
#include "analysis/analyse_points.h"

namespace korvane::extract {

std::optional<TwoPortResponse> AnalyseStructureTwoPort(const StructureDescription& structure,
                                                   const std::vector<double>& frequencies, const RunOptions& options,
                                                   int jobs, std::string& error) {
  CollectingMessageSink sink;
  CharacterisationOptions characterisation;
  characterisation.fullTwoPort = true;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink, characterisation, RunControl(jobs));
  if (!setup) {
    error = FirstMessageLine(sink);
    return std::nullopt;
  }
  const std::vector<PointResult> points = AnalysePoints(*setup, frequencies, RunControl(jobs));
  TwoPortResponse data;
  data.source = DescribeSource(setup->prepared, *setup->characterisation, "structure analysed for extraction");
  // Points that fail the test are dropped silently, so data may hold fewer points than
  // frequencies, or none.
  for (const PointResult& point : points) {
    if (HasPropagatingTwoPort(point)) data.points.push_back(point);
  }
  return data;
}

}  // namespace korvane::extract
