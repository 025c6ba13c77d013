#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.optimize and its korvane.OptimizeResult.
void RegisterOptimize(pybind11::module_& module);

}  // namespace korvane::python
