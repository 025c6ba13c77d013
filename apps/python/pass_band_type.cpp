/*
 * Exposes the pass band search and its result to Python. The pass_band function converts three
 * sequences to vectors, checks that their lengths agree and hands them to FindPassBand. The
 * outcome goes through PassBandObject, which other bindings can call too and which turns a band
 * that was not found into None. RegisterPassBand has to run before any PassBand is converted,
 * because pybind11 cannot cast an unregistered class.
 */
#include "python/pass_band_type.h"

#include <pybind11/numpy.h>

#include <string>
#include <vector>

namespace py = pybind11;

namespace korvane::python {

namespace {

// Accepts whatever numpy can convert to doubles. The c_style flag matters for the return line: a
// strided view such as a[::2] is first packed into contiguous memory, so the pointer range covers
// exactly its elements.
std::vector<double> Column(const py::object& values, const char* name) {
  const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(values);
  // A failed conversion gives a null array, which has to be tested before its dimensions are read.
  if (!array || array.ndim() != 1) throw py::value_error(std::string(name) + " must be a one-dimensional sequence");
  return std::vector<double>(array.data(), array.data() + array.shape(0));
}

std::string Repr(const PassBand& band) {
  // Python's repr gives the shortest digits that read back as the same double: 9.8 stays "9.8",
  // where std::to_string would write "9.800000".
  const auto number = [](double value) { return py::cast<std::string>(py::repr(py::float_(value))); };
  return "<korvane.PassBand " + number(band.lowerGHz) + " to " + number(band.upperGHz) + " GHz, return loss " +
         number(band.rippleReturnLossDb) + " dB between its reflection minima, insertion loss " +
         number(band.centreInsertionLossDb) + " dB at its centre>";
}

constexpr const char* kPassBandDoc =
    R"(The pass band of a swept response, as the command line's summary and the plots give it.

The widest run of consecutive sweep points with |S21| >= -3 dB that holds the largest |S21|, its
edges interpolated linearly in dB between neighbouring points.

    lower_ghz, upper_ghz     the -3 dB edges (lower <= upper whichever way the sweep runs)
    lower_at_sweep_end, upper_at_sweep_end
                             the run reaches the end of the sweep there: the true edge lies beyond
    centre_ghz               (lower + upper) / 2
    centre_insertion_loss_db -|S21| at the centre
    ripple_return_loss_db    -max |S11| between the outermost reflection minima inside the band
                             (the return loss of the ripple band, what a filter's return loss means)
    worst_return_loss_db     -max |S11| over the whole run (about 3 dB for a lossless filter)
    first, last, peak        sweep indices of the run and of the largest |S21|)";

}  // namespace

// The cast copies the band, so the Python object does not depend on the caller's variable.
py::object PassBandObject(const PassBand& band) {
  if (!band.found) return py::none();
  return py::cast(band);
}

void RegisterPassBand(py::module_& module) {
  py::class_<PassBand>(module, "PassBand", kPassBandDoc)
      .def_readonly("lower_ghz", &PassBand::lowerGHz)
      .def_readonly("upper_ghz", &PassBand::upperGHz)
      .def_readonly("lower_at_sweep_end", &PassBand::lowerAtSweepEnd)
      .def_readonly("upper_at_sweep_end", &PassBand::upperAtSweepEnd)
      .def_readonly("centre_ghz", &PassBand::centreGHz)
      .def_readonly("centre_insertion_loss_db", &PassBand::centreInsertionLossDb)
      .def_readonly("ripple_return_loss_db", &PassBand::rippleReturnLossDb)
      .def_readonly("worst_return_loss_db", &PassBand::worstReturnLossDb)
      .def_readonly("first", &PassBand::first)
      .def_readonly("last", &PassBand::last)
      .def_readonly("peak", &PassBand::peak)
      .def("__repr__", &Repr);
  module.def(
      "pass_band",
      [](const py::object& frequencyGHz, const py::object& s21Db, const py::object& s11Db) {
        const std::vector<double> f = Column(frequencyGHz, "frequency_ghz");
        const std::vector<double> s21 = Column(s21Db, "s21_db");
        const std::vector<double> s11 = Column(s11Db, "s11_db");
        // The three vectors are matched by index, point for point, so 201 frequencies with 200
        // values of S21 are refused here.
        if (s21.size() != f.size() || s11.size() != f.size()) {
          throw py::value_error("frequency_ghz, s21_db and s11_db must have one length");
        }
        // S21 goes before S11, in the order of the Python arguments.
        return PassBandObject(FindPassBand(f, s21, s11));
      },
      py::arg("frequency_ghz"), py::arg("s21_db"), py::arg("s11_db"),
      "The korvane.PassBand of a sweep (frequency in GHz, |S21| and |S11| in dB, one entry per point;\n"
      "NaN counts as below -3 dB), or None when no point reaches -3 dB.");
}

}  // namespace korvane::python
