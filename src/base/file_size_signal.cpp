/*
 * Sets a process-wide signal disposition, under which such writes return an error.
 */
#include "base/file_size_signal.h"

#include <csignal>

namespace korvane {

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace korvane
