/*
 * Applies each sample's errors to the nominal structure, analyses the result and stores the
 * outcome under the sample's number. RunSamples merely supplies DrawErrors as the source of the
 * errors; RunErrorSets does the work through runOne, which the serial loop and the TBB loop share.
 * Each call of runOne handles one sample and looks at the cancellation before it starts.
 */
#include "tolerance/tolerance_run.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <functional>
#include <mutex>

#include "analysis/task_handover.h"

namespace korvane {

SampleRunResult RunSamples(const StructureDescription& nominal, const PerturbationPlan& plan, SampleRange range,
                           std::size_t goalCount, const SampleAnalyser& analyse, const SampleRunOptions& options) {
  return RunErrorSets(
      nominal, plan, range, goalCount,
      [&plan](long long sample) { return DrawErrors(plan, static_cast<std::uint64_t>(sample)); }, analyse, options);
}

SampleRunResult RunErrorSets(const StructureDescription& nominal, const PerturbationPlan& plan, SampleRange range,
                             std::size_t goalCount, const SampleErrors& errorsOf, const SampleAnalyser& analyse,
                             const SampleRunOptions& options) {
  const long long count = range.Size();
  SampleRunResult result;
  result.outcomes = SampleOutcomes(range, goalCount);
  std::mutex failureMutex;
  const auto stopped = [&] { return options.control.Cancelled(); };

  const auto runOne = [&](long long index) {
    if (stopped()) return;
    const long long sample = range.first + index;
    SampleAnalysis analysis = analyse(ApplyErrors(nominal, plan, errorsOf(sample)));
    if (analysis.analysed) {
      for (const double value : analysis.worst) {
        if (!std::isfinite(value)) {
          analysis.analysed = false;
          analysis.message = "the analysis gave a value that is not a finite number";
        }
      }
    }
    // A sample whose analysis the stop cut short is not done.
    if (!analysis.analysed && stopped()) return;
    if (!analysis.analysed && options.failure) {
      // Workers can fail at the same time; the lock lets one call of the sink through at a time.
      std::lock_guard lock(failureMutex);
      options.failure(sample, analysis.message);
    }
    result.outcomes.Set(sample, analysis.analysed, analysis.worst);
    // Relaxed order is enough for a progress count, as no other data is read on the strength of
    // it.
    if (options.doneCount != nullptr) options.doneCount->fetch_add(1, std::memory_order_relaxed);
  };

  const int workers = options.control.Workers();
  if (workers == 1) {
    for (long long index = 0; index < count; ++index) runOne(index);
  } else {
    tbb::task_arena arena(workers);
    // Each task sees what the caller wrote before the loop; the caller sees what each task wrote.
    const auto body = [&](long long index) {
      TakeOver();
      runOne(index);
      HandOver();
    };
    HandOver();
    arena.execute([&] { tbb::parallel_for(0LL, count, std::cref(body)); });
    TakeOver();
  }

  // Taken from the count, not from the cancellation flag, so a stop that arrives after the last
  // sample is done does not mark the run as interrupted.
  result.interrupted = result.outcomes.DoneCount() < count;
  return result;
}

}  // namespace korvane
