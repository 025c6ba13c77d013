// What the full 2-port costs: the whole job of a structure file with its Touchstone file against
// the same job without it, both measured in every iteration so that the ratio compares like with
// like on a shared machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "runs/analysis_job.h"
#include "analysis/progress_observer.h"
#include "base/message_sink.h"
#include "runs/two_port_job.h"

namespace {

using namespace korvane;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kExamples = KORVANE_EXAMPLES_DIR;
const fs::path kBenchData = KORVANE_BENCH_DATA_DIR;

// Times the job with --touchstone (the benchmark's time) and reports the job without it as
// baseline_ms and the quotient of the two as ratio.
void TouchstoneCost(benchmark::State& state, const fs::path& source, bool withTable) {
  const fs::path folder =
      fs::temp_directory_path() / ("korvane-bench-two-port-" + std::to_string(Clock::now().time_since_epoch().count()));
  fs::create_directories(folder);
  const fs::path input = folder / source.filename();
  std::error_code error;
  fs::copy_file(source, input, error);
  const OutputNames outputs = DeriveOutputNames(input.string());
  TwoPortOutputs twoPort{DeriveTouchstoneName(input.string()), ""};
  if (withTable) twoPort.table = DeriveTableName(input.string());
  NoProgress progress;
  CollectingMessageSink messages;
  double baseline = 0.0;
  double full = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int plain = error ? 0 : RunAnalysisJob(input.string(), outputs, progress, messages);
    const auto middle = Clock::now();
    const int twoPortResult = error ? 0 : RunTwoPortAnalysisJob(input.string(), outputs, twoPort, progress, messages);
    const auto end = Clock::now();
    if (plain != 1 || twoPortResult != 1 || !messages.messages.empty()) {
      state.SkipWithError("the analysis stopped");
      break;
    }
    baseline += std::chrono::duration<double>(middle - start).count();
    full += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(std::chrono::duration<double>(end - middle).count());
  }
  if (state.iterations() > 0 && baseline > 0.0) {
    state.counters["baseline_ms"] = 1e3 * baseline / static_cast<double>(state.iterations());
    state.counters["ratio"] = full / baseline;
  }
  fs::remove_all(folder, error);
}

BENCHMARK_CAPTURE(TouchstoneCost, filter3, kExamples / "filter3.iv", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchstoneCost, filter5, kExamples / "filter5.iv", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchstoneCost, filter7, kExamples / "filter7.iv", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TouchstoneCost, filter5_largest, kBenchData / "filter5_largest.iv", false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The Touchstone file and the table together.
BENCHMARK_CAPTURE(TouchstoneCost, filter5_with_table, kExamples / "filter5.iv", true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
