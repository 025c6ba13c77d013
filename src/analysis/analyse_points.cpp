#include "analysis/analyse_points.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "analysis/workers.h"

namespace korvane {

namespace {

// What the calling thread tells the observer before point n is handed on.
void TellNext(const RunControl& control, long long n, long long lastPoint) {
  if (control.progress != nullptr) control.progress->NextPoint(n, static_cast<int>(lastPoint));
}

void TellRowsOfZeros(const RunControl& control, long long n, int count) {
  if (count > 0 && control.progress != nullptr) control.progress->RowsOfZeros(n, count);
}

// Points computed ahead of the point next to be handed on, per worker.
constexpr int kWindowPerWorker = 4;

// Wakes the threads that wait for the sweep to move on. Notify costs nothing while no one waits,
// so the points that need no waiting pass without a lock.
class Wakeup {
 public:
  // Wakes every waiter; called after each change a waiter may be waiting for (made seq_cst).
  void Notify() {
    if (waiters_.load(std::memory_order_seq_cst) == 0) return;
    { const std::lock_guard<std::mutex> lock(mutex_); }
    changed_.notify_all();
  }

  // Returns once done() holds; done reads with seq_cst what Notify's callers wrote.
  template <typename Done>
  void WaitUntil(Done done) {
    if (done()) return;
    waiters_.fetch_add(1, std::memory_order_seq_cst);
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, done);
    }
    waiters_.fetch_sub(1, std::memory_order_seq_cst);
  }

 private:
  std::atomic<int> waiters_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// The result of one point, in the window slot of that point.
struct alignas(64) Slot {
  // The point whose result the slot holds, stored once the result is complete; -1 while none.
  std::atomic<long long> point{-1};
  PointResult result;
};

// What the workers share: the window of slots and the positions in the sweep.
class SharedSweep {
 public:
  SharedSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
              const PointFrequencies& frequencies, const RunControl& control, int workers)
      : prepared_(prepared),
        characterisation_(characterisation),
        frequencies_(frequencies),
        control_(control),
        lastPoint_(frequencies.size() - 1),
        window_(kWindowPerWorker * workers),
        slots_(static_cast<std::size_t>(window_)) {}

  // What Take gives instead of a point.
  static constexpr long long kWindowFull = -1;  // every slot is taken: wait for the next hand-on
  static constexpr long long kNoneLeft = -2;    // every point is taken, or the sweep has stopped

  // Takes the next point not yet taken. A point is taken only while its slot is free, that is
  // within the window after the point next to be handed on; none once the sweep has stopped, and,
  // for a worker, none once the cancellation flag is set (the calling thread takes any point a
  // cancellation left untaken, in case the flag is cleared again).
  long long Take(bool forWorker) {
    long long point = nextToTake_.load(std::memory_order_relaxed);
    for (;;) {
      if (point > lastPoint_ || stopped_.load(std::memory_order_relaxed)) return kNoneLeft;
      if (forWorker && control_.Cancelled()) return kNoneLeft;
      if (point >= nextToHandOn_.load(std::memory_order_acquire) + window_) return kWindowFull;
      if (nextToTake_.compare_exchange_weak(point, point + 1, std::memory_order_relaxed)) return point;
    }
  }

  // Computes a taken point with workspace into its slot and marks the slot as holding it.
  void Compute(long long point, FrequencyWorkspace& workspace) {
    Slot& slot = SlotOf(point);
    slot.result = AnalysePoint(prepared_, characterisation_, frequencies_[point], workspace);
    slot.point.store(point, std::memory_order_seq_cst);
    wakeup_.Notify();
  }

  // A worker's part: computes points until none is left, waiting while the window is full.
  void Work() {
    std::optional<FrequencyWorkspace> workspace;
    try {
      for (;;) {
        const long long point = Take(true);
        if (point == kNoneLeft) return;
        if (point == kWindowFull) {
          wakeup_.WaitUntil([&] {
            const long long next = nextToTake_.load(std::memory_order_seq_cst);
            return stopped_.load(std::memory_order_seq_cst) || next > lastPoint_ ||
                   next < nextToHandOn_.load(std::memory_order_seq_cst) + window_;
          });
          continue;
        }
        if (!workspace) workspace.emplace(prepared_);
        Compute(point, *workspace);
      }
    } catch (...) {
      // The point this worker had taken will never come: the calling thread must not wait for it.
      failed_.store(true, std::memory_order_seq_cst);
      Stop();
      throw;
    }
  }

  // The calling thread's part: hands the points on in order, computing points itself with
  // workspace while the next one is not ready.
  SweepOutcome HandOn(FrequencyWorkspace& workspace, const PointConsumer& consume) {
    struct StopOnExit {
      SharedSweep& sweep;
      ~StopOnExit() { sweep.Stop(); }
    } stopOnExit{*this};
    SweepOutcome outcome;
    for (long long n = 0; n <= lastPoint_; ++n) {
      if (control_.Cancelled()) {
        outcome.cancelled = true;
        break;
      }
      TellNext(control_, n, lastPoint_);
      const Slot& slot = SlotOf(n);
      while (slot.point.load(std::memory_order_acquire) != n) {
        if (failed_.load(std::memory_order_relaxed)) return outcome;
        const long long point = Take(false);
        if (point >= 0) {
          Compute(point, workspace);
          continue;
        }
        // Point n is being computed by a worker that has started on it.
        wakeup_.WaitUntil(
            [&] { return slot.point.load(std::memory_order_seq_cst) == n || failed_.load(std::memory_order_seq_cst); });
      }
      TellRowsOfZeros(control_, n, slot.result.zeroRowCount);
      ++outcome.pointsDone;
      const bool keepGoing = consume(n, slot.result);
      nextToHandOn_.store(n + 1, std::memory_order_seq_cst);
      wakeup_.Notify();
      if (!keepGoing) {
        outcome.stoppedByConsumer = true;
        break;
      }
    }
    return outcome;
  }

 private:
  Slot& SlotOf(long long point) { return slots_[static_cast<std::size_t>(point % window_)]; }

  void Stop() {
    stopped_.store(true, std::memory_order_seq_cst);
    wakeup_.Notify();
  }

  const PreparedStructure& prepared_;
  const Characterisation& characterisation_;
  const PointFrequencies& frequencies_;
  const RunControl& control_;
  const long long lastPoint_;
  const int window_;
  std::vector<Slot> slots_;
  std::atomic<long long> nextToTake_{0};
  std::atomic<long long> nextToHandOn_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<bool> failed_{false};
  Wakeup wakeup_;
};

// The loop on one worker: everything on the calling thread, in order.
SweepOutcome AnalyseInOrder(const PreparedStructure& prepared, const Characterisation& characterisation,
                            const PointFrequencies& frequencies, const RunControl& control,
                            const PointConsumer& consume, FrequencyWorkspace& workspace) {
  SweepOutcome outcome;
  const long long lastPoint = frequencies.size() - 1;
  for (long long n = 0; n <= lastPoint; ++n) {
    if (control.Cancelled()) {
      outcome.cancelled = true;
      break;
    }
    TellNext(control, n, lastPoint);
    const PointResult result = AnalysePoint(prepared, characterisation, frequencies[n], workspace);
    TellRowsOfZeros(control, n, result.zeroRowCount);
    ++outcome.pointsDone;
    if (!consume(n, result)) {
      outcome.stoppedByConsumer = true;
      break;
    }
  }
  return outcome;
}

}  // namespace

SweepOutcome AnalysePoints(const PreparedStructure& prepared, const Characterisation& characterisation,
                           PointFrequencies frequencies, const RunControl& control, const PointConsumer& consume,
                           FrequencyWorkspace& workspace) {
  const int workers = static_cast<int>(std::min<long long>(control.Workers(), frequencies.size()));
  if (workers <= 1) return AnalyseInOrder(prepared, characterisation, frequencies, control, consume, workspace);
  SharedSweep sweep(prepared, characterisation, frequencies, control, workers);
  SweepOutcome outcome;
  RunOnWorkers(workers, [&](int worker) {
    if (worker == 0) {
      outcome = sweep.HandOn(workspace, consume);
    } else {
      sweep.Work();
    }
  });
  return outcome;
}

std::vector<PointResult> AnalysePoints(const AnalysisSetup& setup, PointFrequencies frequencies,
                                       const RunControl& control) {
  std::vector<PointResult> results;
  results.reserve(static_cast<std::size_t>(frequencies.size()));
  if (frequencies.size() == 0) return results;
  FrequencyWorkspace workspace(setup.prepared);
  AnalysePoints(setup.prepared, *setup.characterisation, frequencies, control,
                [&](long long, const PointResult& result) {
                  results.push_back(result);
                  return true;
                },
                workspace);
  return results;
}

}  // namespace korvane
