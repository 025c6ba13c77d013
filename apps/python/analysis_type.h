#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.analyze and its korvane.Result.
void RegisterAnalysis(pybind11::module_& module);

}  // namespace korvane::python
