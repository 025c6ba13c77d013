#include "tolerance/tolerance_run.h"

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cmath>
#include <functional>
#include <mutex>

#include "analysis/task_handover.h"

namespace korvane {

SampleRunResult RunSamples(const StructureDescription& nominal, const PerturbationPlan& plan, SampleRange range,
                           const SampleAnalyser& analyse, const SampleRunOptions& options) {
  const long long count = range.Size();
  std::vector<SampleRecord> records(static_cast<std::size_t>(count));
  std::vector<unsigned char> done(static_cast<std::size_t>(count), 0);
  std::mutex failureMutex;
  const auto stopped = [&] { return options.control.Cancelled(); };

  const auto runOne = [&](long long index) {
    if (stopped()) return;
    SampleRecord& record = records[static_cast<std::size_t>(index)];
    record.sample = range.first + index;
    record.errors = DrawErrors(plan, static_cast<std::uint64_t>(record.sample));
    SampleAnalysis analysis = analyse(ApplyErrors(nominal, plan, record.errors));
    if (analysis.analysed) {
      for (const double value : analysis.worst) {
        if (!std::isfinite(value)) {
          analysis.analysed = false;
          analysis.message = "the analysis gave a value that is not a finite number";
        }
      }
    }
    record.analysed = analysis.analysed;
    if (record.analysed) {
      record.worst = std::move(analysis.worst);
    } else if (options.failure) {
      std::lock_guard lock(failureMutex);
      options.failure(record.sample, analysis.message);
    }
    done[static_cast<std::size_t>(index)] = 1;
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

  SampleRunResult result;
  for (long long index = 0; index < count; ++index) {
    if (done[static_cast<std::size_t>(index)]) {
      result.records.push_back(std::move(records[static_cast<std::size_t>(index)]));
    } else {
      result.interrupted = true;
    }
  }
  return result;
}

}  // namespace korvane
