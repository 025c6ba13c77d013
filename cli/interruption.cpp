/*
 * Keeps the signal state at file level, because a signal handler receives no object. All watches
 * share it, so only one may exist at a time: a nested one would reset the flag and overwrite the
 * saved handlers.
 */
#include "cli/interruption.h"

#include <csignal>

namespace {

std::atomic<bool> interruptedFlag{false};
volatile std::sig_atomic_t lastSignal = 0;

extern "C" void OnSignal(int signal) {
  // Stored before the flag, so that code seeing the flag set finds the signal for exitStatus.
  lastSignal = signal;
  interruptedFlag.store(true);
}

using Handler = void (*)(int);
Handler previousInterrupt = SIG_DFL;
Handler previousTerminate = SIG_DFL;

}  // namespace

InterruptionWatch::InterruptionWatch() {
  // Cleared before the handlers go in; clearing afterwards could lose an early signal.
  interruptedFlag.store(false);
  lastSignal = 0;
  previousInterrupt = std::signal(SIGINT, OnSignal);
  previousTerminate = std::signal(SIGTERM, OnSignal);
}

InterruptionWatch::~InterruptionWatch() {
  std::signal(SIGINT, previousInterrupt);
  std::signal(SIGTERM, previousTerminate);
}

bool InterruptionWatch::interrupted() const { return interruptedFlag.load(); }

const std::atomic<bool>& InterruptionWatch::flag() const { return interruptedFlag; }

int InterruptionWatch::exitStatus() const { return lastSignal == SIGTERM ? 143 : 130; }
