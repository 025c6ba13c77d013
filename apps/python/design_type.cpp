/*
 * Turns a Python call of design into a filter design and hands back the structure with its report.
 * The arguments are checked and converted first, so a bad one raises ValueError before any
 * optimisation starts. The design then runs under a stop flag that lets Ctrl-C end it. Its
 * geometry is written as structure text and read back to form the Python structure, and the report
 * is printed last, once the elapsed time is known. The result object owns all of this, and its
 * Python properties only read from it.
 */
#include "python/design_type.h"

#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "base/number_text.h"
#include "design/design_counts.h"
#include "design/design_file.h"
#include "design/design_report.h"
#include "design/design_run.h"
#include "design/filter_design.h"
#include "design/standard_guides.h"
#include "model/extended_counts.h"
#include "python/run_arguments.h"
#include "python/session/structure_values.h"
#include "python/structure_object.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

using namespace korvane::design;

// What design returns, filled once by Design and exposed read-only by RegisterDesign. The
// roughness is kept beside the structure because an analysis takes it as an argument of its own,
// whereas the conductivity is written into the structure.
struct DesignResult {
  StructureObject structure;
  std::string report;
  DesignOutcome outcome;
  bool extended = false;  // designed on the extended path: analyze(structure, extended=True) as designed
  std::optional<InsertionLossPrediction> loss;  // with lossy walls
  double roughnessUm = 0.0;
};

// The pass band of a passband argument: (F1, F2) or "F1:F2" in GHz.
std::pair<double, double> PassbandFrom(const py::handle& passband) {
  // A text is split at its first colon: "9.8:10.2" gives 9.8 and 10.2. Text without a colon, or
  // with a side that std::stod cannot read or represent, falls through to the ValueError, so
  // Python sees one message for each of these cases. The order and range of the two edges are
  // checked later, in Requirements.
  if (py::isinstance<py::str>(passband)) {
    const std::string text = py::cast<std::string>(passband);
    const std::size_t colon = text.find(':');
    try {
      if (colon != std::string::npos) return {std::stod(text.substr(0, colon)), std::stod(text.substr(colon + 1))};
    } catch (const std::exception&) {
    }
    throw py::value_error("passband '" + text + "' is not F1:F2 in GHz (e.g. 9.8:10.2)");
  }
  return py::cast<std::pair<double, double>>(passband);
}

// The requirements, with the checks of korvane design and its messages.
FilterRequirements Requirements(const std::string& guideText, int order, std::pair<double, double> passband,
                                double returnLoss, double irisThickness) {
  std::string error;
  const std::optional<GuideSize> guide = ParseGuide(guideText, error);
  if (!guide) throw py::value_error("guide: " + error);
  if (order < 1 || order > 20) throw py::value_error("order = " + std::to_string(order) + ": must be from 1 to 20");
  const auto [f1, f2] = passband;
  // Written as a negated "all is well" so that NaN, for which every comparison is false, is
  // refused too; isfinite also stops an infinite F2, which would pass F1 < F2.
  if (!(std::isfinite(f1) && std::isfinite(f2) && f1 > 0.0 && f1 < f2)) {
    throw py::value_error("passband: give F1 and F2 in GHz with 0 < F1 < F2");
  }
  const DesignBand band = DesignBandOf(*guide);
  // Both limits are exclusive: an edge exactly on the limit of the single-mode band is refused.
  if (f1 <= band.lowerGHz || f2 >= band.upperGHz) {
    throw py::value_error("passband is not within the single-mode band of this guide (" + DesignBandText(band) +
                          ": above its cut-off by 5 %, below the cut-off of its second mode)");
  }
  // The limits 6 and 60 are allowed themselves; the negated form refuses NaN as well.
  if (!(returnLoss >= 6.0 && returnLoss <= 60.0)) throw py::value_error("return_loss must be from 6 to 60 dB");
  if (!(irisThickness > 0.0 && irisThickness < guide->widthMm)) {
    throw py::value_error("iris_thickness must be above 0 and below the guide width");
  }
  // Catches positive values that pass the check above but are too small for the structure text,
  // such as 0.0000005 mm. Design builds its structure by reading that text back, so such an iris
  // could not be carried through.
  if (irisThickness < kSmallestWrittenLengthMm) {
    throw py::value_error("iris_thickness " + korvane::ShortestNumberText(irisThickness) +
                          " mm is below 0.000001 mm, the smallest length the structure file is written with");
  }
  FilterRequirements requirements;
  requirements.guide = *guide;
  requirements.order = order;
  // GHz from Python to Hz for the design code: 9.8 becomes 9.8e9. The lengths stay in mm.
  requirements.lowerEdgeHz = f1 * 1e9;
  requirements.upperEdgeHz = f2 * 1e9;
  requirements.returnLossDb = returnLoss;
  requirements.irisThicknessMm = irisThickness;
  return requirements;
}

// The counts given: "B/K/M" or three whole numbers, with the command line's checks.
std::optional<AnalysisCounts> GivenCounts(const py::object& counts) {
  // None stays an empty optional, which is different from any counts given: ResolveDesignCounts
  // then chooses them from the extended flag and the order.
  if (counts.is_none()) return std::nullopt;
  return RunOptionsFrom(true, counts).counts;
}

// Runs on the Python thread and reports every refused argument, and a design that fails, as
// ValueError. The order of the steps matters: the checks come first, the wall loss and counts of
// the run go into the context next, and the structure text and report are made from that context.
py::object Design(const std::string& guide, int order, const py::handle& passband, double returnLoss,
                  double irisThickness, const std::string& algorithm, bool extended, const py::object& counts,
                  const py::object& jobs, const std::string& fileName, double conductivity, double roughness) {
  const FilterRequirements requirements = Requirements(guide, order, PassbandFrom(passband), returnLoss, irisThickness);
  std::string error;
  const std::optional<DesignCounts> designCounts = ResolveDesignCounts(extended, GivenCounts(counts), order, error);
  if (!designCounts) throw py::value_error(error);
  const DesignWalls walls{conductivity, roughness};
  if (const std::string problem = DesignWallsProblem(walls); !problem.empty()) throw py::value_error(problem);
  const int workers = JobsFrom(jobs);
  EquirippleSettings settings;
  // The names are matched exactly, so "BOBYQA" is refused.
  if (algorithm == "bobyqa") {
    settings.algorithm = LocalAlgorithm::kBobyqa;
  } else if (algorithm == "subplex") {
    settings.algorithm = LocalAlgorithm::kSubplex;
  } else {
    throw py::value_error("algorithm '" + algorithm + "': bobyqa or subplex");
  }

  auto result = std::make_unique<DesignResult>();
  const auto start = std::chrono::steady_clock::now();
  DesignRunResult run;
  bool designed = false;
  // Shared by reference between RunInterruptibly and the design, which polls it through the
  // callback. It is atomic so that one thread may set it while another reads it.
  std::atomic<bool> stop{false};
  // The work writes designed, run and error through references to locals of this function, so it
  // must have ended before the next line reads them.
  RunInterruptibly(
      [&] {
        designed = RunDesign(
            requirements, *designCounts, RunControl(workers), settings, [&] { return stop.load(); }, run, error, walls);
      },
      stop);
  if (!designed) throw py::value_error(error);
  // Only the outcome is moved out; run.counts and run.loss are still read below.
  result->outcome = std::move(run.outcome);

  DesignReportContext context;
  // A guide found by name keeps that name in the titles; one given by its dimensions is called
  // "guide".
  context.guideName = FindStandardGuide(guide) ? guide : "guide";
  context.outputPath = fileName;
  context.counts = run.counts;
  context.analyseCommand = AnalyseAsDesignedCommand(run.counts, roughness, fileName);
  context.algorithm = LocalAlgorithmName(settings.algorithm);
  context.walls = walls;
  context.loss = run.loss;
  result->loss = run.loss;
  result->roughnessUm = roughness;
  // The geometry goes through the text form and back, so the structure holds the values as
  // written, with the same rounding a file would have, not the optimiser's full precision. The
  // context must have its walls, loss and counts by now.
  const std::string text = DesignStructureText(requirements, context, result->outcome.geometry);
  CollectingMessageSink sink;
  StructureDescription description;
  ReadStructureText(text, description, sink);
  result->structure.values = FromDescription(description);
  result->structure.origin = "structure designed in Python";
  result->extended = run.counts.extended;
  // Set after the structure text is made and just before the report, so the time covers the
  // optimisation and the reading back but not the printing. The steady clock keeps it unaffected
  // by changes of the system time.
  context.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::ostringstream report;
  PrintDesignReport(report, requirements, result->outcome, context);
  result->report = report.str();
  // Passes ownership to the Python object without copying the result.
  return py::cast(std::move(result));
}

// The help text Python shows for design. Its ranges repeat the checks in Requirements and its
// defaults repeat those in RegisterDesign, so a change to either has to be made here too.
constexpr const char* kDesignDoc =
    R"(Designs a Chebyshev band-pass filter of direct-coupled cavities, as korvane design.

design(guide, order, passband, return_loss, iris_thickness, *, algorithm="bobyqa", extended=False,
       counts=None, jobs=None, file_name="design.iv", conductivity=0.0, roughness=0.0)

    guide            "WIDTHxHEIGHT" in mm ("22.86x10.16") or a standard guide "WR-28" ... "WR-650"
    order            cavities, 1 to 20
    passband         the equiripple band in GHz: (F1, F2) or "F1:F2"
    return_loss      at the ripple maxima (dB), 6 to 60
    iris_thickness   of every iris (mm)
    algorithm        the optimiser, "bobyqa" or "subplex"
    extended, counts as korvane design's --extended and --counts: without counts the extended path
                     at its defaults; counts ("B/K/M" or (B, K, M)) with extended=True the extended
                     path at those counts, without it the default path at counts within the
                     structure file's limits (orders up to 13)
    jobs             workers of each analysis (None: every core); the design does not depend on it
    file_name        the structure file the titles and the report name (nothing is written)
    conductivity     of the walls (S/m, 100 to 1e9; copper 5.8e7), as korvane design --conductivity:
                     written into the structure and its insertion loss reported; 0: lossless
    roughness        RMS roughness of those walls (um), as --roughness; the dimensions stay those of
                     the lossless design

Synthesis by the classical method, then optimisation of the iris widths and cavity lengths to an
equiripple response. Returns a korvane.DesignResult: the structure (structure.write(path) writes a
file with the values of the one korvane design writes; analyse it with extended=result.extended, as
its title lines say) and the report. Ctrl-C stops the optimisation and raises
KeyboardInterrupt.)";

}  // namespace

// Adds the result class and then the function to the module. The structure property returns by
// value, so each access gives Python a new object, and it needs StructureObject to be registered
// with pybind11 when it is read.
void RegisterDesign(py::module_& module) {
  py::class_<DesignResult>(module, "DesignResult",
                           "The outcome of korvane.design: structure (the design as korvane design writes it),\n"
                           "report (its report), worst_return_loss_db and level_band_ghz after optimisation\n"
                           "(the band at the return-loss level), synthesised_worst_return_loss_db,\n"
                           "frequency_points (points analysed in all), and with lossy walls insertion_loss_db\n"
                           "(at the band centre) and worst_insertion_loss_db (the largest in the band; None for\n"
                           "lossless walls); analyse the structure with roughness=result.roughness.")
      .def_property_readonly("structure", [](const DesignResult& r) { return r.structure; })
      .def_readonly("report", &DesignResult::report)
      .def_property_readonly("worst_return_loss_db",
                             [](const DesignResult& r) { return r.outcome.final.worstReturnLossDb; })
      .def_property_readonly("synthesised_worst_return_loss_db",
                             [](const DesignResult& r) { return r.outcome.synthesised.worstReturnLossDb; })
      .def_property_readonly("level_band_ghz",
                             [](const DesignResult& r) -> py::object {
                               // None when no band at the return-loss level was found; otherwise
                               // the edges in GHz, 9.8e9 Hz giving about 9.8.
                               if (!r.outcome.final.levelBandFound) return py::none();
                               return py::make_tuple(r.outcome.final.levelBandLowHz * 1e-9,
                                                     r.outcome.final.levelBandHighHz * 1e-9);
                             })
      .def_readonly("extended", &DesignResult::extended)
      .def_readonly("roughness", &DesignResult::roughnessUm)
      .def_property_readonly("insertion_loss_db",
                             [](const DesignResult& r) -> py::object {
                               if (!r.loss) return py::none();
                               return py::float_(r.loss->centreDb);
                             })
      .def_property_readonly("worst_insertion_loss_db",
                             [](const DesignResult& r) -> py::object {
                               if (!r.loss) return py::none();
                               return py::float_(r.loss->worstDb);
                             })
      .def_property_readonly("frequency_points", [](const DesignResult& r) { return r.outcome.frequencyPoints; })
      .def("__repr__", [](const DesignResult& r) {
        return "<korvane.DesignResult: worst in-band return loss " +
               korvane::FixedNumberText(r.outcome.final.worstReturnLossDb, 6) + " dB>";
      });
  // The names here are tied to the parameters of Design by position alone. Swapping two of the
  // same type, such as conductivity and roughness, would still compile and silently exchange their
  // values. The arguments after kw_only must be given by name.
  module.def("design", &Design, py::arg("guide"), py::arg("order"), py::arg("passband"), py::arg("return_loss"),
             py::arg("iris_thickness"), py::kw_only(), py::arg("algorithm") = "bobyqa", py::arg("extended") = false,
             py::arg("counts") = py::none(), py::arg("jobs") = py::none(), py::arg("file_name") = "design.iv",
             py::arg("conductivity") = 0.0, py::arg("roughness") = 0.0, kDesignDoc);
}

}  // namespace korvane::python
