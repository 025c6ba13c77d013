// The redraw of the results window's Tune tab: one step of a slider (a width of the seven-pole example and
// its mirror, 201 points) analysed on every core as the tab does, turned into the page's data and its
// magnitude chart built, as redraws per second: with the exact sweep (the default) and with the fast
// sweep (Options > Fast sweep), each the other's baseline in the same run.
#include <benchmark/benchmark.h>

#include <QChart>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runs/structure_sweep.h"
#include "base/message_sink.h"
#include "model/structure.h"
#include "plot/chart_builder.h"
#include "plot/page_data.h"
#include "plot/plot_application.h"

namespace {

void TuneRedraw(benchmark::State& state, bool fastSweep) {
  korvane::EnsurePlotApplication();
  korvane::CollectingMessageSink sink;
  korvane::StructureDescription structure;
  if (!korvane::ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv", structure, sink)) {
    state.SkipWithError("cannot read examples/filter7.iv");
    return;
  }
  korvane::RunOptions options;
  options.fastSweep = fastSweep;
  const double nominal = structure.sectionWidth[1];
  int step = 0;
  for (auto _ : state) {
    // A slider step of 2 um back and forth on width 1 and its mirror.
    const double width = nominal + 2e-6 * (step++ % 10);
    structure.sectionWidth[1] = width;
    structure.sectionWidth[static_cast<std::size_t>(structure.discontinuityCount) - 1] = width;
    const std::optional<std::vector<korvane::PointResult>> sweep = korvane::SweepStructure(structure, options, sink);
    if (!sweep) {
      state.SkipWithError("the analysis refused the structure");
      return;
    }
    const korvane::PageData page = korvane::BuildPageData(korvane::SweepSources(*sweep));
    std::unique_ptr<QChart> chart(korvane::BuildChart(page.magnitude));
    benchmark::DoNotOptimize(chart.get());
  }
  state.counters["redraws_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_TuneRedraw_FastSweep(benchmark::State& state) { TuneRedraw(state, true); }
void BM_TuneRedraw_ExactSweep(benchmark::State& state) { TuneRedraw(state, false); }

}  // namespace

BENCHMARK(BM_TuneRedraw_FastSweep)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TuneRedraw_ExactSweep)->Unit(benchmark::kMillisecond)->UseRealTime();
