#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.Structure, korvane.read_structure and Structure.from_text.
void RegisterStructure(pybind11::module_& module);

}  // namespace korvane::python
