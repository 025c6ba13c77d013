/*
 * Extracts a filter's coupling matrix from a Python response object. The order is checked first,
 * then the band is settled from the argument or the structure's title, then the arrays are copied
 * into a plain C++ response. The fit itself runs on that copy without the GIL, and its outcome is
 * converted back into a dict of numpy arrays and numbers. Frequencies are in Hz inside and in GHz
 * in the band argument and the dict. Bad values and failed fits surface as ValueError, an object
 * of the wrong kind as TypeError.
 */
#include "python/extract_function.h"

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <complex>
#include <optional>
#include <string>
#include <vector>

#include "analysis/two_port_response.h"
#include "extract/extraction.h"
#include "extract/target_matrix.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

using namespace korvane::extract;

// The 2-port of a response object: frequencies (Hz) from frequency_hz (a korvane.Result) or f (an
// skrf.Network), S as (F, 2, 2) [[S11, S12], [S21, S22]]. Points with a value that is not finite
// (a Result's points where the fundamental mode is cut off at a port) are left out.
TwoPortResponse ResponseOf(const py::object& response) {
  // When frequency_hz is absent the name falls back to "f", and the next test checks that this one
  // exists too.
  const char* frequencyName = py::hasattr(response, "frequency_hz") ? "frequency_hz" : "f";
  if (!py::hasattr(response, frequencyName) || !py::hasattr(response, "s")) {
    throw py::type_error("extract takes a korvane.Result or an skrf.Network (frequencies and S-parameters)");
  }
  using Real = py::array_t<double, py::array::c_style | py::array::forcecast>;
  using ComplexArray = py::array_t<std::complex<double>, py::array::c_style | py::array::forcecast>;
  // ensure() returns a null array instead of throwing when the conversion fails, which is why both
  // are tested for null below before anything else is asked of them.
  const Real f = Real::ensure(response.attr(frequencyName));
  const ComplexArray s = ComplexArray::ensure(response.attr("s"));
  // The dimension counts are tested before the shapes because shape(2) of an array with fewer than
  // three axes would throw an error of its own. For 201 frequencies, s must be (201, 2, 2).
  if (!f || !s || f.ndim() != 1 || s.ndim() != 3 || s.shape(0) != f.shape(0) || s.shape(1) != 2 || s.shape(2) != 2) {
    throw py::value_error("extract needs the S-parameters of a 2-port: s of shape (F, 2, 2) for F frequencies");
  }
  TwoPortResponse data;
  for (py::ssize_t i = 0; i < f.shape(0); ++i) {
    const std::complex<double> s11 = s.at(i, 0, 0), s12 = s.at(i, 0, 1), s21 = s.at(i, 1, 0), s22 = s.at(i, 1, 1);
    bool finite = std::isfinite(f.at(i));
    // The magnitude is not finite as soon as the real or the imaginary part is NaN or infinite, so
    // one test covers both parts.
    for (const std::complex<double> v : {s11, s12, s21, s22}) finite = finite && std::isfinite(std::abs(v));
    // S21 is passed ahead of S12 here, unlike the row by row order in which the matrix is read
    // above.
    if (finite) data.points.push_back(MeasuredPoint(f.at(i), s11, s21, s12, s22));
  }
  return data;
}

// The band of a band argument ((F1, F2) in GHz), or of the design a korvane.Result's structure states
// in its first title line.
void BandOf(const py::object& response, const py::object& band, ExtractionSettings& settings) {
  // A band given by the caller wins, and the title is then not looked at. For example (9.8, 10.2)
  // sets the edges to 9.8e9 and 10.2e9 Hz.
  if (!band.is_none()) {
    const auto [low, high] = py::cast<std::pair<double, double>>(band);
    if (!(std::isfinite(low) && std::isfinite(high) && low > 0.0 && low < high)) {
      throw py::value_error("band must be (F1, F2) in GHz with 0 < F1 < F2");
    }
    settings.bandLowHz = low * 1e9;
    settings.bandHighHz = high * 1e9;
    return;
  }
  std::optional<DesignTarget> design;
  // A response without a structure leaves the design empty, as does a title from which no design
  // can be read; both end in the ValueError below.
  if (py::hasattr(response, "structure")) {
    const py::tuple title = response.attr("structure").attr("title");
    design = DesignTargetOfTitle(py::cast<std::string>(title[0]));
  }
  if (!design) throw py::value_error("band=(F1, F2) in GHz is needed: the response is not of a KORVANE design stating its band");
  settings.bandLowHz = design->lowerEdgeHz;
  settings.bandHighHz = design->upperEdgeHz;
}

// Copies element by element through (row, column) indices, because Eigen stores a MatrixXd by
// columns and the numpy array is laid out by rows: a raw copy of the memory would transpose the
// matrix.
py::array MatrixArray(const Eigen::MatrixXd& m) {
  py::array_t<double> array({static_cast<py::ssize_t>(m.rows()), static_cast<py::ssize_t>(m.cols())});
  for (Eigen::Index r = 0; r < m.rows(); ++r) {
    for (Eigen::Index c = 0; c < m.cols(); ++c) array.mutable_at(r, c) = m(r, c);
  }
  return array;
}

// Given no base object, array_t copies the data, so the array may outlive the vector; the
// temporaries passed by Extract rely on this.
template <typename T>
py::array VectorArray(const std::vector<T>& values) {
  return py::array_t<T>(static_cast<py::ssize_t>(values.size()), values.data());
}

py::dict Extract(const py::object& response, int order, const py::object& band) {
  ExtractionSettings settings;
  if (order < kLowestOrder || order > kHighestOrder) {
    throw py::value_error("order " + std::to_string(order) + " is out of range: " + std::to_string(kLowestOrder) +
                          " to " + std::to_string(kHighestOrder) + " resonators");
  }
  settings.order = order;
  BandOf(response, band, settings);
  const TwoPortResponse data = ResponseOf(response);
  Extraction extraction;
  std::string error;
  bool extracted = false;
  {
    // Other Python threads may run during the fit. Nothing in this block may touch a Python
    // object, so the response is converted before it and errors are raised after it.
    py::gil_scoped_release release;
    extracted = ExtractCouplingMatrix(data, settings, extraction, error);
  }
  if (!extracted) throw py::value_error(error);
  py::dict result;
  result["coupling_matrix"] = MatrixArray(extraction.matrix);
  std::vector<double> ghz;
  for (double hz : extraction.resonatorFrequencyHz) ghz.push_back(hz * 1e-9);
  result["resonator_frequencies_ghz"] = VectorArray(ghz);
  result["external_q"] = VectorArray(std::vector<double>{extraction.externalQ[0], extraction.externalQ[1]});
  // A fit that yields no unloaded Q gives None, so the key is present in either case.
  result["unloaded_q"] = extraction.unloadedQ ? py::cast(*extraction.unloadedQ) : py::none();
  result["centre_ghz"] = extraction.band.centreHz * 1e-9;
  result["bandwidth_ghz"] = extraction.band.bandwidthHz * 1e-9;
  result["fit_band_ghz"] = py::make_tuple(extraction.fitLowHz * 1e-9, extraction.fitHighHz * 1e-9);
  result["fit_points"] = extraction.fitPoints;
  result["poles"] = VectorArray(extraction.poles);
  result["reflection_zeros"] = VectorArray(extraction.reflectionZeros);
  result["transmission_zeros"] = VectorArray(extraction.transmissionZeros);
  return result;
}

constexpr const char* kExtractDoc = R"(The in-line coupling matrix of a filter of order resonators, extracted from its S-parameters.

extract(network_or_result, order, band=None)

    network_or_result  a korvane.Result (its points where the fundamental mode propagates at both
                       ports) or an skrf.Network of a 2-port
    order              the number of resonators N
    band               (F1, F2) in GHz the matrix is normalised to (f0 = sqrt(F1 F2), bandwidth
                       F2 - F1); None: the band a KORVANE design's structure states in its title

The fit runs over the band widened by its width on each side, as korvane extract does. Returns a dict
of numpy arrays and numbers: coupling_matrix ((N+2, N+2), normalised, rows and columns S, 1 .. N, L),
resonator_frequencies_ghz (N,), external_q (2,) at port 1 and port 2, unloaded_q (None for a lossless
fit), centre_ghz, bandwidth_ghz, fit_band_ghz, fit_points, poles, reflection_zeros and
transmission_zeros (complex, in s = j Omega). A fit that fails is a ValueError saying why.)";

}  // namespace

void RegisterExtract(py::module_& module) {
  module.def("extract", &Extract, py::arg("network_or_result"), py::arg("order"), py::arg("band") = py::none(),
             kExtractDoc);
}

}  // namespace korvane::python
