#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.tolerance and its korvane.ToleranceResult.
void RegisterTolerance(pybind11::module_& module);

}  // namespace korvane::python
