// The C++ work behind one korvane.analyze call of the Python module, without Python: the baseline of
// the module's call overhead (bench/python_overhead.py times the same calls from Python). The
// three-cavity example at its 201 points, from its description (check, preparation,
// characterisation, points, columns) and with its characterisation reused, and one point with it
// reused; on one worker and on every core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyse_points.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "python/session/prepared_analysis.h"
#include "python/session/result_columns.h"
#include "python/session/structure_values.h"

namespace {

using namespace korvane;
using namespace korvane::python;

const std::filesystem::path kExamples = KORVANE_EXAMPLES_DIR;

// The example as the module holds it after read_structure.
StructureValues Filter3() {
  StructureDescription description;
  CollectingMessageSink sink;
  ReadStructureFile((kExamples / "filter3.iv").string(), description, sink);
  return FromDescription(description);
}

// analyze(structure, jobs) of a structure analysed for the first time.
void SessionSweep(benchmark::State& state) {
  const StructureValues values = Filter3();
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::shared_ptr<const PreparedAnalysis> prepared = PrepareAnalysis(ToDescription(values), {}, RunControl(jobs));
    const PointFrequencies sweep = PointFrequencies::SweepOf(prepared->setup.prepared.structure());
    const ResultColumns columns = MakeColumns(TwoPortResponse{{}, AnalysePoints(prepared->setup, sweep, RunControl(jobs))});
    benchmark::DoNotOptimize(columns.s.data());
  }
}
BENCHMARK(SessionSweep)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// analyze(structure, jobs) of a structure analysed before: its characterisation reused.
void SessionSweepReused(benchmark::State& state) {
  const std::shared_ptr<const PreparedAnalysis> prepared = PrepareAnalysis(ToDescription(Filter3()), {}, RunControl());
  const PointFrequencies sweep = PointFrequencies::SweepOf(prepared->setup.prepared.structure());
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const ResultColumns columns = MakeColumns(TwoPortResponse{{}, AnalysePoints(prepared->setup, sweep, RunControl(jobs))});
    benchmark::DoNotOptimize(columns.s.data());
  }
}
BENCHMARK(SessionSweepReused)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// analyze(structure, frequencies_ghz=[10.0]) with the characterisation reused.
void SessionOnePointReused(benchmark::State& state) {
  const std::shared_ptr<const PreparedAnalysis> prepared = PrepareAnalysis(ToDescription(Filter3()), {}, RunControl());
  const std::vector<double> frequency{10e9};
  for (auto _ : state) {
    const ResultColumns columns = MakeColumns(TwoPortResponse{{}, AnalysePoints(prepared->setup, frequency, RunControl())});
    benchmark::DoNotOptimize(columns.s.data());
  }
}
BENCHMARK(SessionOnePointReused)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
