#include "analysis/workers.h"

#include <sched.h>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <exception>
#include <thread>
#include <utility>

#include "analysis/task_handover.h"

namespace korvane {

#ifdef KORVANE_THREAD_SANITIZER
// What ThreadSanitizer is to leave to oneTBB, in every program that links the analysis: the calls
// into the C library that libtbb makes itself, and its own task objects, whose memory its allocator
// recycles from thread to thread unseen (a task built where a finished one lay).
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libtbb.so.12\n"
         "race_top:tbb::detail::d1::task::task\n";
}
#endif

namespace {

// Takes over before anything of a task is written: oneTBB's allocator may build a task in the memory
// of one that has just ended on another thread, after the builder's last take-over.
struct TakenOver {
  TakenOver() { TakeOver(); }
  TakenOver(const TakenOver&) { TakeOver(); }
};

// A body as a oneTBB task: the task's start is ordered after its hand-off, and everything it did,
// up to its destruction, before the end of the wait.
class WorkerTask : private TakenOver {
 public:
  WorkerTask(const std::function<void(int)>& body, int worker) : body_(&body), worker_(worker) {}
  WorkerTask(const WorkerTask& other) : TakenOver(), body_(other.body_), worker_(other.worker_) { HandOver(); }
  WorkerTask(WorkerTask&& other) noexcept : TakenOver(), body_(other.body_), worker_(other.worker_) { HandOver(); }
  WorkerTask& operator=(const WorkerTask&) = delete;
  ~WorkerTask() { HandOver(); }

  void operator()() const {
    TakeOver();
    (*body_)(worker_);
    HandOver();
  }

 private:
  const std::function<void(int)>* body_;
  int worker_;
};

}  // namespace

int AvailableCores() {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int allowed = CPU_COUNT(&mask);
    if (allowed > 0 && (cores <= 0 || allowed < cores)) cores = allowed;
  }
  return cores > 0 ? cores : 1;
}

int WorkerCount(int jobs) {
  if (jobs <= 0) return AvailableCores();
  return jobs < kMaxJobs ? jobs : kMaxJobs;
}

void RunOnWorkers(int workers, const std::function<void(int worker)>& body) {
  if (workers <= 1) {
    body(0);
    return;
  }
  tbb::task_arena arena(workers);
  std::exception_ptr failure;
  HandOver();
  arena.execute([&] {
    TakeOver();
    tbb::task_group group;
    for (int worker = 1; worker < workers; ++worker) {
      TakeOver();
      tbb::task_handle task = group.defer(WorkerTask(body, worker));
      HandOver();
      group.run(std::move(task));
    }
    try {
      body(0);
    } catch (...) {
      failure = std::current_exception();
    }
    try {
      group.wait();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    TakeOver();
    HandOver();
  });
  TakeOver();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane
