/*
 * Prepares a structure once, then analyses its frequency points on several threads.
 * PrepareAnalysis collects the messages of the setup and turns a failed one into an
 * AnalysisRefused. AnalysePoints shares the finished setup among its workers, which write to
 * separate elements of one vector, so results keep the order of the input.
 */
#include "python/session/prepared_analysis.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <thread>
#include <utility>

#include "analysis/frequency_workspace.h"
#include "python/session/analysis_refused.h"
#include "python/session/refusal_notes.h"
#include "solver/static_matrix.h"

namespace korvane::python {

bool SameRunOptions(const RunOptions& a, const RunOptions& b) {
  return a.extended == b.extended && a.counts == b.counts;
}

std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description,
                                                        const RunOptions& options) {
  CollectingMessageSink sink;
  CharacterisationOptions characterisation;
  characterisation.fullTwoPort = true;
  std::optional<AnalysisSetup> setup = SetUpAnalysis(description, options, sink, characterisation);
  if (!setup) {
    const Message* message = sink.messages.empty() ? nullptr : &sink.messages.front();
    // A failed setup returns no step, so the text of the first message decides it; without a
    // message the step is kStructure and no note is added.
    if (message && message->text == kGeometryErrorText) {
      ThrowRefused(RefusedAt::kGeometry, sink, GeometryNote(description));
    }
    const bool overLimit = message && !options.extended && *message == Message{"VELD Analysis", "Error"};
    ThrowRefused(RefusedAt::kStructure, sink, overLimit ? CountLimitNote(description) : std::nullopt);
  }
  auto prepared = std::make_shared<PreparedAnalysis>(PreparedAnalysis{std::move(*setup), options, {}});
  prepared->warnings = std::move(sink.warnings);
  return prepared;
}

std::vector<double> SweepFrequencies(const PreparedStructure& prepared) {
  const StructureDescription& s = prepared.structure();
  std::vector<double> frequencies;
  // Both ends count: an intervalCount of 4 gives 5 frequencies, 0 gives one, -1 none.
  for (long long n = 0; n <= s.intervalCount; ++n) frequencies.push_back(SweepFrequency(s, n));
  return frequencies;
}

std::vector<PointResult> AnalysePoints(const AnalysisSetup& setup, std::span<const double> frequencies, int jobs) {
  const std::size_t count = frequencies.size();
  std::vector<PointResult> results(count);
  if (count == 0) return results;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
  const auto cores = static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()));
  // With jobs 8 and 3 frequencies, 3 workers run.
  const std::size_t workers = std::min(jobs > 0 ? static_cast<std::size_t>(jobs) : cores, count);
  // Each worker takes the next point not yet taken, so a slow point holds up no other worker.
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    FrequencyWorkspace workspace(setup.prepared);
    // fetch_add gives each index to one worker, so results[i] needs no lock.
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      results[i] = AnalysePoint(setup.prepared, *setup.characterisation, frequencies[i], workspace);
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work);
  work();  // the calling thread is a worker too
  // The threads use this call's locals by reference, so they must end before it returns.
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace korvane::python
