#pragma once

#include <atomic>

// Ctrl-C (SIGINT) and SIGTERM for the long-running commands: while an InterruptionWatch exists, the
// signals set a flag instead of ending the process, so that the command can stop at its next step
// and leave its outputs whole.
class InterruptionWatch {
 public:
  InterruptionWatch();
  ~InterruptionWatch();
  InterruptionWatch(const InterruptionWatch&) = delete;
  InterruptionWatch& operator=(const InterruptionWatch&) = delete;

  // True once a signal has arrived.
  bool interrupted() const;
  // The flag itself, for code that polls it.
  const std::atomic<bool>& flag() const;
  // The exit status after the signal: 130 after SIGINT, 143 after SIGTERM.
  int exitStatus() const;
};
