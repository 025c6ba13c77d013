#include "analysis/workers.h"

#include <sched.h>

#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#include <exception>
#include <thread>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define KORVANE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORVANE_THREAD_SANITIZER 1
#endif
#endif

#ifdef KORVANE_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace korvane {

namespace {

#ifdef KORVANE_THREAD_SANITIZER
// oneTBB as Debian builds it is not instrumented: ThreadSanitizer sees neither that a task is
// handed to a worker after the spawning thread has written it nor that the waiting thread resumes
// after the task has ended. These annotations on one address state exactly those two orderings.
const char kHandOff = 0;
void Released() { __tsan_release(const_cast<char*>(&kHandOff)); }
void Acquired() { __tsan_acquire(const_cast<char*>(&kHandOff)); }
#else
void Released() {}
void Acquired() {}
#endif

}  // namespace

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

// A body as a oneTBB task: the task's start is ordered after its hand-off, and everything it did,
// up to its destruction, before the end of the wait.
class WorkerTask {
 public:
  WorkerTask(const std::function<void(int)>& body, int worker) : body_(&body), worker_(worker) {}
  WorkerTask(const WorkerTask& other) : body_(other.body_), worker_(other.worker_) { Released(); }
  WorkerTask(WorkerTask&& other) noexcept : body_(other.body_), worker_(other.worker_) { Released(); }
  WorkerTask& operator=(const WorkerTask&) = delete;
  ~WorkerTask() { Released(); }

  void operator()() const {
    Acquired();
    (*body_)(worker_);
    Released();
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
  Released();
  arena.execute([&] {
    Acquired();
    tbb::task_group group;
    for (int worker = 1; worker < workers; ++worker) {
      Acquired();
      tbb::task_handle task = group.defer(WorkerTask(body, worker));
      Released();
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
    Acquired();
    Released();
  });
  Acquired();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane
