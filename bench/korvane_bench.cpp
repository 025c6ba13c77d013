// Benchmarks of the analysis: the static matrix of one junction, one frequency point of a
// 12-discontinuity filter, whole analyses from structure file to result files on one thread, and
// the seven-cavity analysis of 2001 points on 1, 2, 4, 8 and every core, with its parts.
// Run on demand (scripts/bench); never part of the test suite.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "runs/analysis_job.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "formats/results_file.h"
#include "analysis/analyse_points.h"
#include "analysis/workers.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "post/group_delay.h"
#include "solver/row_matrix.h"
#include "solver/static_matrix.h"

namespace {

using namespace korvane;
namespace fs = std::filesystem;

const fs::path kExamples = KORVANE_EXAMPLES_DIR;
const fs::path kBenchData = KORVANE_BENCH_DATA_DIR;

// Static matrix of the second iris junction of the five-cavity example (22.86 mm guide into a
// centred 7.842 mm iris) with the symmetric mode list 1, 3, 5, ...
// Arguments: modes, basis functions, kernel elements.
void BM_BuildStaticMatrix(benchmark::State& state) {
  const int modeCount = static_cast<int>(state.range(0));
  const int basisCount = static_cast<int>(state.range(1));
  const int kernelCount = static_cast<int>(state.range(2));
  std::vector<int> modeNumbers(kernelCount);
  for (int k = 0; k < kernelCount; ++k) modeNumbers[k] = 2 * k + 1;
  const double width[2] = {22.86e-3, 7.842e-3};
  const double offset[1] = {(width[0] - width[1]) * 0.5};
  RealMatrix matrix(2 * modeCount, 2 * modeCount);
  StaticMatrixScratch scratch(modeCount, basisCount, kernelCount);
  CollectingMessageSink messages;
  for (auto _ : state) {
    const int built = BuildStaticMatrix(modeCount, basisCount, kernelCount, width, offset, matrix, modeNumbers.data(),
                                        0, scratch, messages);
    benchmark::DoNotOptimize(built);
    benchmark::ClobberMemory();
  }
  if (!messages.messages.empty()) state.SkipWithError("geometry error");
}
BENCHMARK(BM_BuildStaticMatrix)
    ->ArgNames({"modes", "basis", "kernel"})
    ->Args({17, 44, 599})
    ->Args({10, 20, 200})
    ->Unit(benchmark::kMillisecond);

// One frequency point (modal constants, section networks, cascade) of the five-cavity example,
// 12 discontinuities, at 10 GHz. Arguments: modes, basis functions, kernel elements (the last two
// only shape the static matrices, which are computed once before timing).
void BM_FrequencyPoint(benchmark::State& state) {
  CollectingMessageSink messages;
  StructureDescription s;
  if (!ReadStructureFile((kExamples / "filter5.iv").string(), s, messages)) {
    state.SkipWithError("examples/filter5.iv cannot be read");
    return;
  }
  s.modeCount = static_cast<int>(state.range(0));
  s.basisCount = static_cast<int>(state.range(1));
  s.kernelCount = static_cast<int>(state.range(2));
  std::optional<PreparedStructure> prepared;
  if (CheckStructureLimits(s, messages)) prepared = PrepareStructure(s, messages);
  if (!prepared) {
    state.SkipWithError("the structure does not pass its checks");
    return;
  }
  const std::shared_ptr<const Characterisation> characterisation = Characterise(*prepared, messages);
  if (!characterisation) {
    state.SkipWithError("geometry error");
    return;
  }
  FrequencyWorkspace workspace(*prepared);
  const double frequency = 10e9;
  for (auto _ : state) {
    const PointResult result = AnalysePoint(*prepared, *characterisation, frequency, workspace);
    benchmark::DoNotOptimize(result);
  }
  state.counters["discontinuities"] = prepared->structure().cascadeCount;
}
BENCHMARK(BM_FrequencyPoint)
    ->ArgNames({"modes", "basis", "kernel"})
    ->Args({17, 44, 599})
    ->Args({10, 20, 200})
    ->Unit(benchmark::kMicrosecond);

// A folder of its own under the system's temporary folder, removed again at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = fs::temp_directory_path() / ("korvane-bench-" + std::to_string(stamp));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The whole job of one structure file, as the front ends run it: the analysis into the results
// file, then the group delay, from and to files in a scratch folder, with `jobs` workers.
void RunWholeAnalysis(benchmark::State& state, const fs::path& source, int jobs) {
  ScratchFolder folder;
  const fs::path input = folder.path() / source.filename();
  std::error_code error;
  fs::copy_file(source, input, error);
  if (error) {
    state.SkipWithError(("cannot copy " + source.string()).c_str());
    return;
  }
  const OutputNames outputs = DeriveOutputNames(input.string());
  NoProgress progress;
  CollectingMessageSink messages;
  const RunControl control(jobs, nullptr, &progress);
  for (auto _ : state) {
    const int result = RunAnalysisJob(input.string(), outputs, control, messages);
    if (result != 1 || !messages.messages.empty()) {
      state.SkipWithError("the analysis stopped");
      break;
    }
  }
  state.counters["workers"] = WorkerCount(jobs);
}

// On one thread: the baseline of the figures below.
void BM_Analysis_Filter3(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter3.iv", 1); }
void BM_Analysis_Filter5(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter5.iv", 1); }
void BM_Analysis_Filter7(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter7.iv", 1); }
// The five-cavity filter at the largest counts (17 modes, 44 basis functions, 599 kernel
// elements) with 101 frequency points.
void BM_Analysis_Filter5Largest(benchmark::State& state) {
  RunWholeAnalysis(state, kBenchData / "filter5_largest.iv", 1);
}
BENCHMARK(BM_Analysis_Filter3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter5Largest)->Unit(benchmark::kMillisecond);

// The job counts of the parallel figures: 1, 2, 4, 8 workers and every core (0).
void JobCounts(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("jobs")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(kAllCores);
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

// The seven-cavity example at the largest counts (44/599/17, 16 junctions, 4 of them built) with
// 2000 intervals: 2001 points, file to file.
void BM_Parallel_Filter7x2000(benchmark::State& state) {
  RunWholeAnalysis(state, kBenchData / "filter7_2000.iv", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Parallel_Filter7x2000)->Apply(JobCounts);

// Where the time of that analysis goes: the characterisation (the static matrices built), the
// sweep alone (points handed to a consumer that keeps nothing) and the writing of the 2001 lines.
struct Filter7x2000 {
  std::optional<PreparedStructure> prepared;
  std::shared_ptr<const Characterisation> characterisation;
  Filter7x2000() {
    CollectingMessageSink messages;
    prepared = PreparedStructure::FromFile((kBenchData / "filter7_2000.iv").string(), messages);
    if (prepared) characterisation = Characterise(*prepared, messages, {}, RunControl(1));
  }
};

void BM_Parallel_Filter7x2000_Characterise(benchmark::State& state) {
  const Filter7x2000 filter;
  if (!filter.characterisation) {
    state.SkipWithError("bench/data/filter7_2000.iv cannot be analysed");
    return;
  }
  CollectingMessageSink messages;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Characterise(*filter.prepared, messages, {}, RunControl(static_cast<int>(state.range(0)))));
  }
  state.counters["built"] = filter.characterisation->staticMatrixBuildCount;
}
BENCHMARK(BM_Parallel_Filter7x2000_Characterise)->Apply(JobCounts);

void BM_Parallel_Filter7x2000_Sweep(benchmark::State& state) {
  const Filter7x2000 filter;
  if (!filter.characterisation) {
    state.SkipWithError("bench/data/filter7_2000.iv cannot be analysed");
    return;
  }
  FrequencyWorkspace workspace(*filter.prepared);
  NoProgress progress;
  double sum = 0.0;
  const PointConsumer consume = [&](long long, const PointResult& result) {
    sum += result.transmission.re;
    return true;
  };
  for (auto _ : state) {
    AnalysePoints(*filter.prepared, *filter.characterisation, PointFrequencies::SweepOf(filter.prepared->structure()),
                  RunControl(static_cast<int>(state.range(0)), nullptr, &progress), consume, workspace);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_Parallel_Filter7x2000_Sweep)->Apply(JobCounts);

// The calling thread's own part of a sweep of 2001 points: formatting and writing the lines.
void BM_ResultsFile_2001Lines(benchmark::State& state) {
  ScratchFolder folder;
  const std::string path = (folder.path() / "lines.spv").string();
  CollectingMessageSink messages;
  for (auto _ : state) {
    ResultsFile file;
    CreateResultsFile(file, path, messages);
    WriteResultsHeader(file, 2000);
    for (int n = 0; n <= 2000; ++n) WriteResultsLine(file, 9e9 + 1e6 * n, {0.1 * n, -0.2}, {0.3, 0.001 * n});
    CloseResultsFile(file, messages);
  }
}
BENCHMARK(BM_ResultsFile_2001Lines)->Unit(benchmark::kMillisecond);

// The group delay of a 2001-point results file, read back and written.
void BM_GroupDelay_2001Points(benchmark::State& state) {
  ScratchFolder folder;
  const std::string results = (folder.path() / "lines.spv").string();
  const std::string groupDelay = (folder.path() / "lines.gdv").string();
  CollectingMessageSink messages;
  {
    ResultsFile file;
    CreateResultsFile(file, results, messages);
    WriteResultsHeader(file, 2000);
    for (int n = 0; n <= 2000; ++n) WriteResultsLine(file, 9e9 + 1e6 * n, {0.1, -0.2}, {0.3, 0.001 * n - 1.0});
    CloseResultsFile(file, messages);
  }
  for (auto _ : state) ComputeGroupDelay(results, groupDelay, messages);
}
BENCHMARK(BM_GroupDelay_2001Points)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
