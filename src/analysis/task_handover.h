#pragma once

// Happens-before edges around the tasks of a parallel loop, for ThreadSanitizer builds: oneTBB as
// Debian ships it is not built with ThreadSanitizer, so the sanitizer cannot see that the loop hands
// what the calling thread wrote to the tasks, and what the tasks wrote back to the caller. These
// calls tell it; in every other build they are nothing. A task must call TakeOver before it reads
// anything of the caller's, its own closure included: so the loop is given its body by reference
// (std::cref), and the body made before the caller's HandOver.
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

#ifdef KORVANE_THREAD_SANITIZER
// The address the edges are tied to: a task finds it without reading anything another thread wrote.
inline char taskHandoverToken = 0;
#endif

// Marks what the current thread wrote so far as handed over to the threads that take over next.
inline void HandOver() {
#ifdef KORVANE_THREAD_SANITIZER
  __tsan_release(&taskHandoverToken);
#endif
}

// Marks what was handed over so far as seen by the current thread.
inline void TakeOver() {
#ifdef KORVANE_THREAD_SANITIZER
  __tsan_acquire(&taskHandoverToken);
#endif
}

}  // namespace korvane
