// Benchmarks of the tolerance run: one sample of the three-cavity example on the 60-point goals
// (check, preparation, characterisation, 60 frequency points, the goals), and a run of 300 samples
// on one worker and on all cores, whose ratio is the run's speed-up; and a run of the bundled goals on
// one worker on the exact and on the fast sweep, whose ratio is the fast sweep's speed-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "goals/goal_plan.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "tolerance/perturbation.h"
#include "analysis/analysis_setup.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/frequency_workspace.h"
#include "analysis/run_options.h"
#include "tolerance/sample_analysis.h"
#include "tolerance/tolerance_run.h"

namespace {

using namespace korvane;

// The three-cavity example at its counts, 20 um on widths and lengths, goals on 60 points.
struct ToleranceCase {
  explicit ToleranceCase(const std::string& goalsPath = std::string(KORVANE_BENCH_DATA_DIR) + "/filter3_goals60.toml") {
    CollectingMessageSink sink;
    ready = ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", nominal, sink);
    const GoalsReading reading = ReadGoalsFile(goalsPath);
    ready = ready && reading.goals.has_value();
    if (!ready) return;
    goals = *reading.goals;
    ErrorSettings settings;
    settings.seed = 1;
    settings.sigmaWidthMm = 0.02;
    settings.sigmaLengthMm = 0.02;
    std::vector<std::string> notes;
    plan = PlanPerturbations(nominal, settings, nullptr, notes);
    points = PlanGoalPoints(goals, nominal);
  }
  bool ready = false;
  StructureDescription nominal;
  Goals goals;
  PerturbationPlan plan;
  GoalPlan points;
};

void BM_ToleranceSample(benchmark::State& state) {
  const ToleranceCase c;
  if (!c.ready || c.points.PointCount() != 60) {
    state.SkipWithError("inputs missing");
    return;
  }
  const SampleAnalyser analyse = MakeSampleAnalyser(c.goals, c.points, false);
  std::uint64_t sample = 1;
  for (auto _ : state) {
    const SampleAnalysis analysis = analyse(ApplyErrors(c.nominal, c.plan, DrawErrors(c.plan, sample++)));
    benchmark::DoNotOptimize(analysis.worst.data());
  }
}
BENCHMARK(BM_ToleranceSample)->Unit(benchmark::kMillisecond);

// 300 samples; argument: workers (0: all cores).
void BM_ToleranceRun(benchmark::State& state) {
  const ToleranceCase c;
  if (!c.ready) {
    state.SkipWithError("inputs missing");
    return;
  }
  const SampleAnalyser analyse = MakeSampleAnalyser(c.goals, c.points, false);
  SampleRunOptions options;
  options.control = RunControl(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const SampleRunResult result = RunSamples(c.nominal, c.plan, {1, 300}, c.goals.goals.size(), analyse, options);
    benchmark::DoNotOptimize(result.outcomes.DoneCount());
  }
  state.counters["samples_per_s"] = benchmark::Counter(300.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ToleranceRun)->ArgName("jobs")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// A sample's structure from its errors, without its analysis, for the three-cavity description:
// argument 0 the sections' own errors (widths and lengths of sections 1 .. N-1), 1 the errors of its
// named parameters w1, w2, l1, l2, t, each sample the description compiled again. Their ratio is the
// cost of the compilation; BM_ToleranceSample is that of a sample's analysis.
void BM_SampleStructure(benchmark::State& state) {
  const std::string path = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.kvs.toml";
  CollectingMessageSink sink;
  StructureDescription nominal;
  std::optional<ParameterSource> source = ReadParameterSource(path, sink);
  if (!ReadStructureFile(path, nominal, sink) || !source) {
    state.SkipWithError("inputs missing");
    return;
  }
  ErrorSettings settings;
  settings.seed = 1;
  std::vector<std::string> notes;
  PerturbationPlan plan;
  if (state.range(0) == 0) {
    settings.sigmaWidthMm = 0.02;
    settings.sigmaLengthMm = 0.02;
    plan = PlanPerturbations(nominal, settings, nullptr, notes);
  } else {
    plan = PlanPerturbations(nominal, settings, nullptr, notes);
    AddNamedDimensions(plan, nominal, std::make_shared<const ParameterSource>(std::move(*source)),
                       {{"w1", 0.02}, {"w2", 0.02}, {"l1", 0.02}, {"l2", 0.02}, {"t", 0.02}});
  }
  std::uint64_t sample = 1;
  for (auto _ : state) {
    const StructureDescription s = ApplyErrors(nominal, plan, DrawErrors(plan, sample++));
    benchmark::DoNotOptimize(s.sectionWidth.data());
  }
}
BENCHMARK(BM_SampleStructure)->ArgName("named")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Where the time of a sample on the examples' own goals goes: the set-up (check, preparation,
// characterisation) and the goals' points, exact (fast 0) or fitted (fast 1, the exact count as a counter).
void BM_ToleranceSampleSetUp(benchmark::State& state) {
  const ToleranceCase c(std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml");
  for (auto _ : state) {
    CollectingMessageSink sink;
    const std::optional<AnalysisSetup> setup = SetUpAnalysis(c.nominal, {}, sink, {}, RunControl(1));
    benchmark::DoNotOptimize(setup.has_value());
  }
}
BENCHMARK(BM_ToleranceSampleSetUp)->Unit(benchmark::kMillisecond);

void BM_ToleranceSamplePoints(benchmark::State& state) {
  const ToleranceCase c(std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml");
  CollectingMessageSink sink;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(c.nominal, {}, sink, {}, RunControl(1));
  if (!setup) {
    state.SkipWithError("inputs missing");
    return;
  }
  RunOptions run;
  run.fastSweep = state.range(0) == 1;
  FrequencyWorkspace workspace(setup->prepared);
  long long exact = 0;
  for (auto _ : state) {
    const std::vector<PointResult> points = AnalyseListAsChosen(run, setup->prepared, *setup->characterisation,
                                                                c.points.frequencies, RunControl(1), workspace, &exact);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["points"] = static_cast<double>(c.points.PointCount());
  state.counters["exact"] = static_cast<double>(exact);
}
BENCHMARK(BM_ToleranceSamplePoints)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The examples' own goals (examples/filter3_goals.toml), 1,000 samples on one worker; argument: 1 the
// fast sweep, 0 the exact sweep. The yield counter shows both runs meet the goals alike.
void BM_ToleranceRunSweep(benchmark::State& state) {
  const ToleranceCase c(std::string(KORVANE_EXAMPLES_DIR) + "/filter3_goals.toml");
  if (!c.ready) {
    state.SkipWithError("inputs missing");
    return;
  }
  constexpr long long kSamples = 1000;
  RunOptions run;
  run.fastSweep = state.range(0) == 1;
  const SampleAnalyser analyse = MakeSampleAnalyser(c.goals, c.points, false, run, RunControl(1));
  SampleRunOptions options;
  options.control = RunControl(1);
  long long met = 0;
  for (auto _ : state) {
    const SampleRunResult result =
        RunSamples(c.nominal, c.plan, {1, kSamples}, c.goals.goals.size(), analyse, options);
    met = 0;
    for (long long sample = 1; sample <= kSamples; ++sample) met += result.outcomes.Meets(c.goals, sample) ? 1 : 0;
  }
  state.counters["yield"] = static_cast<double>(met) / kSamples;
  state.counters["samples_per_s"] = benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ToleranceRunSweep)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
