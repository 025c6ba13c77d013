// The Python module korvane: structures as values, their analysis into numpy arrays, the files of
// the command-line tool on request, and the pass band of a response.

#include <pybind11/pybind11.h>

#include "base/version.h"
#include "python/analysis_type.h"
#include "python/design_type.h"
#include "python/errors.h"
#include "python/extract_function.h"
#include "python/optimize_type.h"
#include "python/pass_band_type.h"
#include "python/structure_type.h"
#include "python/tolerance_type.h"

PYBIND11_MODULE(korvane, module) {
  module.doc() = R"(KORVANE: analysis of inductive (H-plane) waveguide filters.

    s = korvane.read_structure("examples/filter3.iv")     # or korvane.Structure(widths=..., ...)
    r = korvane.analyze(s)                                 # numpy arrays: r.frequency_hz, r.s, ...
    r.write_touchstone("filter3.s2p")                      # the files of the command-line tool
    band = r.pass_band()

Errors are exceptions (korvane.StructureError, korvane.GeometryError); nothing is printed.)";
  module.attr("__version__") = KORVANE_VERSION;
  korvane::python::RegisterErrors(module);
  korvane::python::RegisterStructure(module);
  korvane::python::RegisterPassBand(module);
  korvane::python::RegisterAnalysis(module);
  korvane::python::RegisterTolerance(module);
  korvane::python::RegisterOptimize(module);
  korvane::python::RegisterDesign(module);
  korvane::python::RegisterExtract(module);
}
