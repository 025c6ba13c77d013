// Benchmarks of the tolerance run: one sample of the three-cavity example on the 60-point goals
// (check, preparation, characterisation, 60 frequency points, the goals), and a run of 300 samples
// on one worker and on all cores, whose ratio is the run's speed-up; and a run of the bundled goals on
// one worker on the exact and on the fast sweep, whose ratio is the fast sweep's speed-up.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>
#include <vector>

#include "goals/goal_plan.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "tolerance/perturbation.h"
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
