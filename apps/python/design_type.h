#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.design and its korvane.DesignResult.
void RegisterDesign(pybind11::module_& module);

}  // namespace korvane::python
