#pragma once

#include <pybind11/pybind11.h>

namespace korvane::python {

// Defines korvane.Error, StructureError, GeometryError and AnalysisWarning in the module and translates the C++
// exceptions of the analysis into them (and a file that cannot be written into OSError).
void RegisterErrors(pybind11::module_& module);

}  // namespace korvane::python
