/*
 * Converts the run arguments shared by the Python functions and runs long work so that Ctrl-C can
 * stop it. The work goes to a second thread while the calling one waits and polls for signals.
 * Stopping is cooperative: the work must watch the stop flag.
 */
#include "python/run_arguments.h"

#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "analysis/workers.h"
#include "model/extended_counts.h"

namespace py = pybind11;

namespace korvane::python {

int JobsFrom(const py::object& jobs) {
  if (jobs.is_none()) return 0;
  const int count = py::cast<int>(jobs);
  if (count < 1) {
    throw py::value_error("jobs = " + std::to_string(count) + ": give a positive count, or None for every core");
  }
  // More workers than cores would compute nothing sooner, and oneTBB would warn on standard error.
  return std::min(count, AvailableCores());
}

RunOptions RunOptionsFrom(bool extended, const py::object& counts) {
  RunOptions options;
  options.extended = extended;
  // Without counts, options.counts keeps its initial value.
  if (counts.is_none()) return options;
  if (!extended) {
    throw py::value_error("counts needs extended=True (the default analysis takes its counts from the structure)");
  }
  constexpr const char* kForm = "counts must be \"B/K/M\" or three whole numbers (B, K, M)";
  std::string text;
  if (py::isinstance<py::str>(counts)) {
    text = py::cast<std::string>(counts);
  } else {
    if (!py::isinstance<py::sequence>(counts)) throw py::value_error(kForm);
    const auto values = py::cast<std::vector<py::object>>(counts);
    if (values.size() != 3) throw py::value_error(kForm);
    // Three numbers are joined into the text form, (20, 30, 40) becoming "20/30/40", so one parser
    // checks both forms.
    for (std::size_t i = 0; i < 3; ++i) {
      if (!py::isinstance<py::int_>(values[i]) || py::isinstance<py::bool_>(values[i])) throw py::value_error(kForm);
      text += (i > 0 ? "/" : "") + py::cast<std::string>(py::str(values[i]));
    }
  }
  AnalysisCounts parsed;
  // An empty answer means that the text was accepted.
  const std::string problem = ParseAnalysisCounts(text, parsed);
  if (!problem.empty()) throw py::value_error("counts " + problem);
  options.counts = parsed;
  return options;
}

void RunInterruptibly(const std::function<void()>& work, std::atomic<bool>& stop) {
  std::exception_ptr failure;
  std::promise<void> finished;
  std::future<void> done = finished.get_future();
  std::thread thread([&] {
    try {
      work();
    } catch (...) {
      // An exception leaving a thread's function would end the process, so it is kept and rethrown
      // after the join.
      failure = std::current_exception();
    }
    finished.set_value();
  });
  bool interrupted = false;
  for (;;) {
    bool ended = false;
    {
      // Lets other Python threads run during the wait; the GIL is back before PyErr_CheckSignals,
      // which needs it.
      py::gil_scoped_release release;
      ended = done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready;
    }
    if (ended) break;
    // After the first interrupt the loop only waits for the work to end, leaving the pending
    // Python error untouched.
    if (!interrupted && PyErr_CheckSignals() != 0) {
      interrupted = true;
      stop.store(true);
    }
  }
  thread.join();
  // The interrupt takes precedence over a failure of the work, which is then dropped.
  if (interrupted) throw py::error_already_set();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane::python
