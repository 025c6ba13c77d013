#pragma once

#include <atomic>

namespace korvane::cli {

// Interruption of the command-line tool by SIGINT or SIGTERM: while a guard exists, the first such
// signal sets a flag that the sweep reads before every point (the analysis's cancellation) and that
// the tool reads between its steps; a second one ends the process at once, as without the guard.
class InterruptionGuard {
 public:
  InterruptionGuard();   // installs the handlers
  ~InterruptionGuard();  // restores the previous ones
  InterruptionGuard(const InterruptionGuard&) = delete;
  InterruptionGuard& operator=(const InterruptionGuard&) = delete;

  // True once a signal has arrived while this guard exists.
  bool interrupted() const { return Flag().load(); }
  // The exit status after that signal (130 after SIGINT, 143 after SIGTERM).
  int exitStatus() const;

  // The flag the first signal sets.
  static const std::atomic<bool>& Flag();
  // The signal that set it (0 when none has arrived).
  static int Signal();
};

// The exit status after an interruption by signal: 128 + its number (130 after SIGINT, 143 after SIGTERM).
int InterruptedExitStatus(int signal);

}  // namespace korvane::cli
