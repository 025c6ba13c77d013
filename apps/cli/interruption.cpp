#include "cli/interruption.h"

#include <csignal>

namespace korvane::cli {

namespace {

// Written by the handler only; both are lock-free, so the handler may write them.
std::atomic<bool> interruptedFlag{false};
volatile std::sig_atomic_t interruptingSignal = 0;

struct sigaction previousInt {};
struct sigaction previousTerm {};

extern "C" void OnInterrupt(int signal) {
  interruptingSignal = signal;
  interruptedFlag.store(true);
}

void Install(int signal, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume (no write is cut short); the handler runs once, then the
  // default action ends the process on the next signal.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigaction(signal, &action, &previous);
}

}  // namespace

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler writes the flag");

InterruptionGuard::InterruptionGuard() {
  interruptedFlag.store(false);
  interruptingSignal = 0;
  Install(SIGINT, previousInt);
  Install(SIGTERM, previousTerm);
}

InterruptionGuard::~InterruptionGuard() {
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
}

const std::atomic<bool>& InterruptionGuard::Flag() { return interruptedFlag; }

int InterruptionGuard::Signal() { return interruptingSignal; }

int InterruptionGuard::exitStatus() const { return InterruptedExitStatus(Signal()); }

int InterruptedExitStatus(int signal) { return 128 + signal; }

}  // namespace korvane::cli
