// The fast sweep against the exact sweep of the same 2001 points of the seven-cavity example at the
// extended accuracy, both on one core after the same set-up: the exact sweep is the baseline of the
// same run, and the ratio of their times is the fast sweep's gain.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "analysis/analysis_setup.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/frequency_workspace.h"
#include "analysis/analyse_points.h"
#include "base/message_sink.h"
#include "model/structure.h"

namespace {

using namespace korvane;

std::optional<AnalysisSetup> SevenCavityAt2001Points() {
  CollectingMessageSink messages;
  StructureDescription structure;
  if (!ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv", structure, messages)) return std::nullopt;
  structure.intervalCount = 2000;
  RunOptions options;
  options.extended = true;
  return SetUpAnalysis(std::move(structure), options, messages, {}, RunControl(1));
}

// Argument: 1 the fast sweep, 0 the exact sweep. Items are points; the counter "exact" the points
// analysed exactly.
void BM_SevenCavity2001Points(benchmark::State& state) {
  const std::optional<AnalysisSetup> setup = SevenCavityAt2001Points();
  if (!setup) {
    state.SkipWithError("the set-up failed");
    return;
  }
  FrequencyWorkspace workspace(setup->prepared);
  NoProgress progress;
  long long points = 0;
  long long exact = 0;
  const PointConsumer consume = [&](long long, const PointResult& result) {
    benchmark::DoNotOptimize(result);
    ++points;
    return true;
  };
  for (auto _ : state) {
    if (state.range(0) != 0) {
      RunFastSweep(setup->prepared, *setup->characterisation, workspace, RunControl(1, nullptr, &progress), consume,
                   kDefaultFastSweepTolerance, &exact);
    } else {
      exact = AnalysePoints(setup->prepared, *setup->characterisation,
                            PointFrequencies::SweepOf(setup->prepared.structure()), RunControl(1, nullptr, &progress),
                            consume, workspace)
                  .pointsDone;
    }
  }
  state.SetItemsProcessed(points);
  state.counters["exact"] = static_cast<double>(exact);
}
BENCHMARK(BM_SevenCavity2001Points)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
