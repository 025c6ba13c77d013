#include "extract/structure_response.h"

#include <memory>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_workspace.h"
#include "analysis/two_port.h"
#include "design/parallel_points.h"

namespace korvane::extract {

std::optional<TwoPortResponse> AnalyseStructureTwoPort(const StructureDescription& structure,
                                                   const std::vector<double>& frequencies, const RunOptions& options,
                                                   int jobs, std::string& error) {
  CollectingMessageSink sink;
  CharacterisationOptions characterisation;
  characterisation.fullTwoPort = true;
  characterisation.jobs = jobs;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink, characterisation);
  if (!setup) {
    error = FirstMessageLine(sink);
    return std::nullopt;
  }
  std::vector<PointResult> points(frequencies.size());
  std::vector<std::unique_ptr<FrequencyWorkspace>> workspaces(static_cast<std::size_t>(WorkerCount(jobs)));
  design::ForEachPoint(frequencies.size(), jobs, [&](std::size_t i, int worker) {
    std::unique_ptr<FrequencyWorkspace>& workspace = workspaces[static_cast<std::size_t>(worker)];
    if (!workspace) workspace = std::make_unique<FrequencyWorkspace>(setup->prepared);
    points[i] = AnalysePoint(setup->prepared, *setup->characterisation, frequencies[i], *workspace);
  });
  TwoPortResponse data;
  data.source = DescribeSource(setup->prepared, *setup->characterisation, "structure analysed for extraction");
  for (const PointResult& point : points) {
    if (HasPropagatingTwoPort(point)) data.points.push_back(point);
  }
  return data;
}

}  // namespace korvane::extract
