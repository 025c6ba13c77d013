// Benchmarks of the analysis: the static matrix of one junction, one frequency point of a
// 12-discontinuity filter, and whole analyses from structure file to result files.
// Run on demand (scripts/bench); never part of the test suite.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "analysis/analysis_job.h"
#include "analysis/cascade.h"
#include "model/structure.h"
#include "platform/drawing_context.h"
#include "platform/message_box.h"
#include "solver/capacities.h"
#include "solver/modal_constants.h"
#include "solver/section_network.h"
#include "solver/static_matrix.h"

namespace {

namespace fs = std::filesystem;

const fs::path kExamples = KORVANE_EXAMPLES_DIR;
const fs::path kBenchData = KORVANE_BENCH_DATA_DIR;

// Inputs and output of the static-matrix and frequency-point benchmarks (module level, as the
// analysis keeps them).
int OddModeNumbers[kKernelCapacity];
StaticMatrixRow Matrix[kStaticMatrixCapacity];
StructureDescription Structure;

void FillOddModeNumbers() {
  for (int k = 0; k < kKernelCapacity; ++k) OddModeNumbers[k] = 2 * k + 1;
}

// A message during a benchmark means its input is broken: remember it so the run is marked failed.
std::atomic<bool> MessageShown{false};

void RecordMessages() {
  SetMessageBoxHandler([](const std::string&, const std::string&) { MessageShown = true; });
  MessageShown = false;
}

// Static matrix of the second iris junction of the five-cavity example (22.86 mm guide into a
// centred 7.842 mm iris) with the symmetric mode list 1, 3, 5, ...
// Arguments: modes, basis functions, kernel elements.
void BM_BuildStaticMatrix(benchmark::State& state) {
  const int modeCount = static_cast<int>(state.range(0));
  const int basisCount = static_cast<int>(state.range(1));
  const int kernelCount = static_cast<int>(state.range(2));
  FillOddModeNumbers();
  const double width[2] = {22.86e-3, 7.842e-3};
  const double offset[1] = {(width[0] - width[1]) * 0.5};
  for (auto _ : state) {
    const int built = BuildStaticMatrix(modeCount, basisCount, kernelCount, width, offset, Matrix, OddModeNumbers, 0);
    benchmark::DoNotOptimize(built);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BuildStaticMatrix)
    ->ArgNames({"modes", "basis", "kernel"})
    ->Args({17, 44, 599})
    ->Args({10, 20, 200})
    ->Unit(benchmark::kMillisecond);

// One frequency point (modal constants, section networks, cascade) of the five-cavity example,
// 12 discontinuities, at 10 GHz. Arguments: modes, basis functions, kernel elements (the last two
// only shape the static matrices, which are built once before timing).
void BM_FrequencyPoint(benchmark::State& state) {
  RecordMessages();
  StructureDescription& s = Structure;
  s = StructureDescription{};
  if (!ReadStructureFile((kExamples / "filter5.iv").string(), s)) {
    state.SkipWithError("examples/filter5.iv cannot be read");
    return;
  }
  s.modeCount = static_cast<int>(state.range(0));
  s.basisCount = static_cast<int>(state.range(1));
  s.kernelCount = static_cast<int>(state.range(2));
  if (!CheckStructureLimits(s) || !PrepareStructure(s)) {
    state.SkipWithError("the structure does not pass its checks");
    return;
  }
  FillOddModeNumbers();
  const int w = s.modeCount;
  for (int d = 0; d < s.cascadeCount; ++d) {
    const int built =
        BuildStaticMatrix(w, s.basisCount, s.kernelCount, s.sectionWidth, s.offset, Matrix, OddModeNumbers, d);
    if (built == 0) {
      state.SkipWithError("geometry error");
      return;
    }
    for (int k = 0; k < 2 * w; ++k) {
      for (int l = 0; l < 2 * w; ++l) DiscontinuityTable[k][l][d] = Matrix[k][l];
    }
  }
  const double frequency = 10e9;
  for (auto _ : state) {
    ComputeModalConstants(s.sectionWidth, s.guideHeight, s.conductivity, Gamma, WaveImpedance, AsymptoticAdmittance,
                          frequency, s.sectionCount, w, OddModeNumbers, s.fillingPermittivity);
    ComputeSectionImpedances(Gamma, WaveImpedance, AsymptoticAdmittance, s.sectionLength, s.sectionCount, w, SectionZ11,
                             SectionZ12, SectionZ22);
    Complex reflection;
    Complex transmission;
    CascadeStructure(frequency, w, s.cascadeCount, s.outputMode, DiscontinuityTable, SectionZ11, SectionZ12, SectionZ22,
                     WaveImpedance, &reflection, &transmission);
    benchmark::DoNotOptimize(reflection);
    benchmark::DoNotOptimize(transmission);
  }
  state.counters["discontinuities"] = s.cascadeCount;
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
// file, then the group delay, from and to files in a scratch folder.
void RunWholeAnalysis(benchmark::State& state, const fs::path& source) {
  RecordMessages();
  ScratchFolder folder;
  const fs::path input = folder.path() / source.filename();
  std::error_code error;
  fs::copy_file(source, input, error);
  if (error) {
    state.SkipWithError(("cannot copy " + source.string()).c_str());
    return;
  }
  const OutputNames outputs = DeriveOutputNames(input.string());
  NullDrawingContext dc;
  for (auto _ : state) {
    const int result = RunAnalysisJob(input.string(), outputs, dc, 0, 0, 800, 600);
    if (result != 1 || MessageShown) {
      state.SkipWithError("the analysis stopped");
      break;
    }
  }
}

void BM_Analysis_Filter3(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter3.iv"); }
void BM_Analysis_Filter5(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter5.iv"); }
void BM_Analysis_Filter7(benchmark::State& state) { RunWholeAnalysis(state, kExamples / "filter7.iv"); }
// The five-cavity filter at the largest counts (17 modes, 44 basis functions, 599 kernel
// elements) with 101 frequency points.
void BM_Analysis_Filter5Largest(benchmark::State& state) { RunWholeAnalysis(state, kBenchData / "filter5_largest.iv"); }
BENCHMARK(BM_Analysis_Filter3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Analysis_Filter5Largest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
