#include "python/session/prepared_analysis.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

#include "analysis/frequency_workspace.h"
#include "analysis/workers.h"
#include "python/session/analysis_refused.h"
#include "solver/static_matrix.h"

namespace korvane::python {

bool SameRunOptions(const RunOptions& a, const RunOptions& b) {
  return a.extended == b.extended && a.counts == b.counts && a.roughnessUm == b.roughnessUm &&
         a.cornerRadiusMm == b.cornerRadiusMm && a.cornerSteps == b.cornerSteps;
}

std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description,
                                                        const RunOptions& options, int jobs) {
  CollectingMessageSink sink;
  CharacterisationOptions characterisation;
  characterisation.fullTwoPort = true;
  characterisation.jobs = jobs;
  std::optional<AnalysisSetup> setup = SetUpAnalysis(description, options, sink, characterisation);
  if (!setup) {
    const bool geometry = !sink.messages.empty() && sink.messages.front().text == kGeometryErrorText;
    ThrowRefused(geometry ? RefusedAt::kGeometry : RefusedAt::kStructure, sink);
  }
  auto prepared = std::make_shared<PreparedAnalysis>(PreparedAnalysis{std::move(*setup), options, {}});
  prepared->warnings = std::move(sink.warnings);
  return prepared;
}

std::vector<double> SweepFrequencies(const PreparedStructure& prepared) {
  const StructureDescription& s = prepared.structure();
  std::vector<double> frequencies;
  for (long long n = 0; n <= s.intervalCount; ++n) frequencies.push_back(SweepFrequency(s, n));
  return frequencies;
}

std::vector<PointResult> AnalysePoints(const AnalysisSetup& setup, std::span<const double> frequencies, int jobs) {
  const std::size_t count = frequencies.size();
  std::vector<PointResult> results(count);
  if (count == 0) return results;
  const int workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(WorkerCount(jobs)), count));
  // Each worker takes the next point not yet taken, so a slow point holds up no other worker.
  std::atomic<std::size_t> next{0};
  const auto work = [&](int) {
    FrequencyWorkspace workspace(setup.prepared);
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      results[i] = AnalysePoint(setup.prepared, *setup.characterisation, frequencies[i], workspace);
    }
  };
  if (workers <= 1) {
    work(0);
  } else {
    RunOnWorkers(workers, work);
  }
  return results;
}

}  // namespace korvane::python
