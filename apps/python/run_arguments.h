#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <functional>

#include "analysis/run_options.h"

namespace korvane::python {

// The job count of a jobs argument: None for every core (0), else a positive count, at most the
// cores the process may run on.
int JobsFrom(const pybind11::object& jobs);

// The run options of the extended and counts arguments, with the command line's checks and messages:
// counts as "B/K/M" or three whole numbers, only with extended.
RunOptions RunOptionsFrom(bool extended, const pybind11::object& counts);

// Runs work on a thread of its own with the GIL released, and every tenth of a second looks for a
// signal (PyErr_CheckSignals): on Ctrl-C it sets stop and waits for work to end, then raises the
// KeyboardInterrupt (error_already_set). Exceptions of work are rethrown here.
void RunInterruptibly(const std::function<void()>& work, std::atomic<bool>& stop);

}  // namespace korvane::python
