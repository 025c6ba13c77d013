#include "converge/point_sweep.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "analysis/frequency_workspace.h"

namespace korvane {

std::vector<PointResult> SweepAllPoints(const AnalysisSetup& setup, int jobs) {
  const StructureDescription& s = setup.prepared.structure();
  const long long count = s.intervalCount >= 0 ? static_cast<long long>(s.intervalCount) + 1 : 0;
  std::vector<PointResult> results(static_cast<std::size_t>(count));
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const long long workers = std::min<long long>(jobs > 0 ? jobs : cores, std::max(1LL, count));
  // Each worker takes the next point not yet taken, so a slow point holds up no other worker.
  std::atomic<long long> next{0};
  const auto work = [&] {
    FrequencyWorkspace workspace(setup.prepared);
    for (long long n = next.fetch_add(1); n < count; n = next.fetch_add(1)) {
      results[static_cast<std::size_t>(n)] =
          AnalysePoint(setup.prepared, *setup.characterisation, SweepFrequency(s, n), workspace);
    }
  };
  std::vector<std::thread> threads;
  for (long long w = 1; w < workers; ++w) threads.emplace_back(work);
  work();  // the calling thread is a worker too
  for (std::thread& thread : threads) thread.join();
  return results;
}

}  // namespace korvane
