/*
 * Computes all points of a sweep in parallel and returns them in sweep order. Each index writes
 * only its own, already allocated slot, so no lock is needed, and each thread builds one workspace
 * on first use and reuses it.
 */
#include "converge/point_sweep.h"

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "analysis/frequency_workspace.h"

namespace korvane {

std::vector<PointResult> SweepAllPoints(const AnalysisSetup& setup, int jobs) {
  const StructureDescription& s = setup.prepared.structure();
  // 200 intervals have 201 points; a negative count has none. Widening before adding 1 keeps the
  // largest int from overflowing.
  const long long count = s.intervalCount >= 0 ? static_cast<long long>(s.intervalCount) + 1 : 0;
  std::vector<PointResult> results(static_cast<std::size_t>(count));
  tbb::enumerable_thread_specific<FrequencyWorkspace> workspaces([&] { return FrequencyWorkspace(setup.prepared); });
  tbb::task_arena arena(jobs > 0 ? jobs : tbb::task_arena::automatic);
  arena.execute([&] {
    tbb::parallel_for(tbb::blocked_range<long long>(0, count), [&](const tbb::blocked_range<long long>& range) {
      FrequencyWorkspace& workspace = workspaces.local();
      for (long long n = range.begin(); n != range.end(); ++n) {
        results[static_cast<std::size_t>(n)] =
            AnalysePoint(setup.prepared, *setup.characterisation, SweepFrequency(s, n), workspace);
      }
    });
  });
  return results;
}

}  // namespace korvane
