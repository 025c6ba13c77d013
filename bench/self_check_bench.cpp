// The self-check's cost against the run it checks, in the same run: the seven-cavity example's
// 201-point sweep (set-up and every point, on one worker) with and without its self-check, on the
// default path (checked against the extended analysis) and in the extended analysis (checked against
// two rungs up). The ratio of the pair is the cost; it should stay below 1.15.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "analysis/analysis_setup.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_workspace.h"
#include "analysis/self_check.h"
#include "model/structure.h"

namespace {

using namespace korvane;

// Arguments: extended (0/1), self-check (0/1).
void BM_SevenCavitySweepWithSelfCheck(benchmark::State& state) {
  CollectingMessageSink messages;
  StructureDescription structure;
  if (!ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv", structure, messages)) {
    state.SkipWithError("examples/filter7.iv cannot be read");
    return;
  }
  RunOptions options;
  options.extended = state.range(0) != 0;
  for (auto _ : state) {
    const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, messages, {}, RunControl(1));
    if (!setup) {
      state.SkipWithError("the set-up failed");
      return;
    }
    FrequencyWorkspace workspace(setup->prepared);
    SweepDecibels sweep;
    const StructureDescription& s = setup->prepared.structure();
    for (long long n = 0; n <= s.intervalCount; ++n) {
      sweep.Add(AnalysePoint(setup->prepared, *setup->characterisation, SweepFrequency(s, n), workspace));
    }
    if (state.range(1) != 0) {
      std::optional<SelfCheck> check =
          RunSelfCheck(structure, options, CountsOf(setup->prepared, *setup->characterisation), sweep, 1);
      benchmark::DoNotOptimize(check);
    }
    benchmark::DoNotOptimize(sweep);
  }
}
BENCHMARK(BM_SevenCavitySweepWithSelfCheck)
    ->ArgNames({"extended", "check"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
