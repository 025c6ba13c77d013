#pragma once

#include <pybind11/pybind11.h>

#include "post/pass_band.h"

namespace korvane::python {

// Defines korvane.PassBand and korvane.pass_band.
void RegisterPassBand(pybind11::module_& module);

// The korvane.PassBand of a band that was found; None otherwise.
pybind11::object PassBandObject(const PassBand& band);

}  // namespace korvane::python
