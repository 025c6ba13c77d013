// Benchmarks of the extended analysis on the seven-cavity example at its defaults (100 basis
// functions, 32 modes, the per-junction kernel rule), beside the default path's point of the same
// structure at the file's counts (44/599/17) as the baseline of the same run: the set-up (checks,
// preparation, static matrices), one frequency point, and the whole 201-point sweep on one worker
// and on every core.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_workspace.h"
#include "analysis/analyse_points.h"
#include "model/structure.h"
#include "base/message_sink.h"

namespace {

using namespace korvane;

std::optional<StructureDescription> SevenCavityFilter() {
  CollectingMessageSink messages;
  StructureDescription structure;
  if (!ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv", structure, messages)) return std::nullopt;
  return structure;
}

RunOptions Options(bool extended) {
  RunOptions options;
  options.extended = extended;
  return options;
}

// Set-up of the analysis. Argument: 1 extended, 0 default path.
void BM_SevenCavitySetUp(benchmark::State& state) {
  const std::optional<StructureDescription> structure = SevenCavityFilter();
  if (!structure) {
    state.SkipWithError("examples/filter7.iv cannot be read");
    return;
  }
  CollectingMessageSink messages;
  for (auto _ : state) {
    std::optional<AnalysisSetup> setup = SetUpAnalysis(*structure, Options(state.range(0) != 0), messages);
    benchmark::DoNotOptimize(setup);
  }
  if (!messages.messages.empty()) state.SkipWithError("the set-up reported a message");
}
BENCHMARK(BM_SevenCavitySetUp)->ArgName("extended")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frequency point at 10 GHz on one worker. Argument: 1 extended, 0 default path.
void BM_SevenCavityPoint(benchmark::State& state) {
  const std::optional<StructureDescription> structure = SevenCavityFilter();
  CollectingMessageSink messages;
  const std::optional<AnalysisSetup> setup =
      structure ? SetUpAnalysis(*structure, Options(state.range(0) != 0), messages) : std::nullopt;
  if (!setup) {
    state.SkipWithError("the set-up failed");
    return;
  }
  FrequencyWorkspace workspace(setup->prepared);
  for (auto _ : state) {
    const PointResult result = AnalysePoint(setup->prepared, *setup->characterisation, 10e9, workspace);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SevenCavityPoint)->ArgName("extended")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The extended analysis's whole sweep (201 points) after its set-up. Argument: workers (0: one
// per core); items are points.
void BM_SevenCavityExtendedSweep(benchmark::State& state) {
  const std::optional<StructureDescription> structure = SevenCavityFilter();
  CollectingMessageSink messages;
  const std::optional<AnalysisSetup> setup =
      structure ? SetUpAnalysis(*structure, Options(true), messages) : std::nullopt;
  if (!setup) {
    state.SkipWithError("the set-up failed");
    return;
  }
  const int jobs = static_cast<int>(state.range(0));
  long long points = 0;
  for (auto _ : state) {
    const std::vector<PointResult> results =
        AnalysePoints(*setup, PointFrequencies::SweepOf(setup->prepared.structure()), RunControl(jobs));
    points += static_cast<long long>(results.size());
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(points);  // points per second
}
BENCHMARK(BM_SevenCavityExtendedSweep)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
