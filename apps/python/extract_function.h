#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.extract: the coupling matrix of a response (a korvane.Result or an skrf.Network).
void RegisterExtract(pybind11::module_& module);

}  // namespace korvane::python
