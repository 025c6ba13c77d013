/*
 * Offers the analysis to Python as analyze() and its Result class. Analyse checks the arguments,
 * reuses or makes the structure's preparation, computes the points with the GIL released, then
 * takes the GIL back to build numpy arrays and issue warnings. The ResultObject it returns holds
 * the points, the columns derived from them and the arrays made from those columns. Result's
 * properties hand out the stored arrays, while its write methods format their files from the
 * points on each call. RegisterAnalysis ties all of this to the module.
 */
#include "python/analysis_type.h"

#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analyse_points.h"
#include "analysis/counts_used.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/self_check.h"
#include "analysis/frequency_workspace.h"
#include "analysis/run_options.h"
#include "model/extended_counts.h"
#include "post/pass_band.h"
#include "python/pass_band_type.h"
#include "python/run_arguments.h"
#include "python/session/prepared_analysis.h"
#include "python/session/result_columns.h"
#include "python/session/result_files.h"
#include "python/structure_object.h"
#include "python/structure_warnings.h"
#include "formats/csv_table.h"
#include "formats/touchstone_writer.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

// The working range of frequencies the structure file's check admits (GHz).
constexpr double kLowestFrequencyGHz = 1e-5;
constexpr double kHighestFrequencyGHz = 1e5;

// The result of one analysis: the points as the core gives them, what they were computed for, and
// their columns as numpy arrays (made once, read only).
struct ResultObject {
  // Carries the preparation too, so analysing result.structure again with the same options can
  // skip that work.
  StructureObject structure;  // as analysed, with what was prepared for it
  TwoPortResponse response;
  // One less than the number of points for a listed run, the structure's own count for its sweep;
  // ResultsText passes it on to the results file.
  int intervalCount = 0;  // M of the results file's header
  ResultColumns columns;
  // A Python object, so a ResultObject must be created, copied and destroyed with the GIL held.
  py::dict arrays;
  std::vector<std::string> warnings;  // the lines korvane check prints for the structure and options
  std::optional<SelfCheck> selfCheck;  // with self_check: the run's estimate of its accuracy
};

// result.accuracy: the self-check's estimate as a dict, or None.
py::object AccuracyOf(const ResultObject& r) {
  // Empty both when self_check was False and when the check itself gave no estimate.
  if (!r.selfCheck) return py::none();
  const AccuracyEstimate& e = r.selfCheck->estimate;
  py::dict accuracy;
  accuracy["db"] = e.db;
  // A figure in MHz has a meaning only when the estimate has edges; otherwise the key is present
  // with None, so callers need not test for it.
  accuracy["mhz"] = e.edges ? py::object(py::float_(e.mhz)) : py::none();
  accuracy["worst_frequency_ghz"] = e.worstFrequencyGHz;
  accuracy["extended"] = r.selfCheck->extendedRun;
  accuracy["reference_counts"] = AnalysisCountsText(r.selfCheck->reference);
  accuracy["text"] = AccuracyText(e);
  accuracy["advice"] = SelfCheckAdvice(*r.selfCheck);
  return accuracy;
}

// A read-only numpy array of values in the given shape (a copy).
template <typename T>
py::array ReadOnlyArray(const std::vector<T>& values, std::vector<py::ssize_t> shape) {
  // The product of shape must equal values.size(), because numpy copies that many elements from
  // the pointer: shape {f, 2, 2} reads 4 f values.
  py::array_t<T> array(shape, values.data());
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

// Shapes the flat columns in C order: s[i, r, c] comes from c.s[4 i + 2 r + c], so s[3, 1, 0] is
// element 14, and z0[i, p] comes from c.z0[2 i + p]. MakeColumns has to keep to this layout. Needs
// the GIL.
py::dict MakeArrays(const ResultColumns& c) {
  const auto f = static_cast<py::ssize_t>(c.frequencyHz.size());
  py::dict arrays;
  arrays["frequency_hz"] = ReadOnlyArray(c.frequencyHz, {f});
  arrays["s"] = ReadOnlyArray(c.s, {f, 2, 2});
  arrays["s11_db"] = ReadOnlyArray(c.s11Db, {f});
  arrays["s21_db"] = ReadOnlyArray(c.s21Db, {f});
  arrays["phase_s21"] = ReadOnlyArray(c.phaseS21, {f});
  arrays["group_delay_ns"] = ReadOnlyArray(c.groupDelayNs, {f});
  arrays["z0"] = ReadOnlyArray(c.z0, {f, 2});
  arrays["gamma"] = ReadOnlyArray(c.gamma, {f, 2});
  py::array_t<bool> mask(f);
  // The entries go in before the write flag is cleared, since mutable_at throws on a read-only
  // array.
  for (py::ssize_t i = 0; i < f; ++i) mask.mutable_at(i) = c.propagating[static_cast<std::size_t>(i)];
  mask.attr("setflags")(py::arg("write") = false);
  arrays["propagating"] = mask;
  return arrays;
}

// The frequencies (Hz) of a frequencies_ghz argument: a sequence of GHz within the working range.
std::optional<std::vector<double>> FrequenciesFrom(const py::object& frequencies) {
  // No value stands for the structure's own sweep, which is different from an empty list.
  if (frequencies.is_none()) return std::nullopt;
  // ensure converts lists, integers and other arrays to contiguous doubles; on failure it clears
  // Python's error and returns an empty handle, so the message below is the one the caller sees.
  const auto array = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(frequencies);
  if (!array) throw py::type_error("frequencies_ghz must be a sequence of numbers (GHz)");
  if (array.ndim() != 1) throw py::value_error("frequencies_ghz must be a one-dimensional sequence (GHz)");
  std::vector<double> hz;
  for (py::ssize_t i = 0; i < array.shape(0); ++i) {
    const double ghz = array.at(i);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(ghz >= kLowestFrequencyGHz && ghz <= kHighestFrequencyGHz)) {
      throw py::value_error("frequencies_ghz[" + std::to_string(i) +
                            "] = " + py::cast<std::string>(py::repr(py::float_(ghz))) +
                            " GHz: the analysis takes frequencies from 1e-05 GHz to 100000 GHz");
    }
    hz.push_back(ghz * 1e9);  // the reader's scaling of a frequency
  }
  return hz;
}

// Issues the set-up's warnings as korvane.AnalysisWarning, naming the structure file and its line.
void IssueSetUpWarnings(const StructureObject& structure, const std::vector<Warning>& warnings) {
  std::vector<std::string> texts;
  for (const Warning& warning : warnings) {
    std::string text = structure.path ? *structure.path + ": " : std::string();
    if (warning.line > 0) text += "line " + std::to_string(warning.line) + ": ";
    texts.push_back(text + warning.text);
  }
  IssueWarnings("AnalysisWarning", texts);
}

// The tolerance of a fast_sweep_tolerance argument: None for the default, else a number in 1e-12 .. 0.1.
double FastSweepToleranceFrom(bool fastSweep, const py::object& tolerance) {
  // Tested first, so a call without a tolerance passes whether or not fast_sweep is on; a
  // tolerance given without fast_sweep is refused rather than ignored.
  if (tolerance.is_none()) return kDefaultFastSweepTolerance;
  if (!fastSweep) throw py::value_error("fast_sweep_tolerance needs fast_sweep=True");
  // Converts as Python's float() does, so a value that is not a number raises Python's own error.
  const double value = py::cast<double>(py::float_(tolerance));
  // NaN fails this form of the test too.
  if (!(value >= 1e-12 && value <= 0.1)) {
    throw py::value_error("fast_sweep_tolerance = " + py::cast<std::string>(py::repr(py::float_(value))) +
                          " is outside 1e-12 .. 0.1 (relative to max(|S|, 1e-3))");
  }
  return value;
}

// Runs in three stages: arguments are checked and the structure is read with the GIL held, the
// numbers are computed without it, and Python objects and warnings are made once it is held again.
// Code added here must respect that split.
py::object Analyse(StructureObject& structure, const py::object& jobs, const py::object& frequencies, bool extended,
                   const py::object& counts, bool fastSweep, const py::object& fastSweepTolerance, double roughness,
                   bool selfCheck, double cornerRadius, int cornerSteps) {
  const int workers = JobsFrom(jobs);
  const std::optional<std::vector<double>> listed = FrequenciesFrom(frequencies);
  // Equal neighbours pass this test, so a list with repeated frequencies is accepted; only a step
  // down is refused.
  if (fastSweep && listed && !std::is_sorted(listed->begin(), listed->end())) {
    throw py::value_error("fast_sweep needs frequencies_ghz in ascending order");
  }
  RunOptions options = RunOptionsFrom(extended, counts);
  options.fastSweep = fastSweep;
  options.fastSweepTolerance = FastSweepToleranceFrom(fastSweep, fastSweepTolerance);
  // The negated range refuses NaN along with negative and too large values, as for the corner
  // radius below.
  if (!(roughness >= 0.0 && roughness <= 1000.0)) {
    throw py::value_error("roughness = " + py::cast<std::string>(py::repr(py::float_(roughness))) +
                          ": give the walls' RMS roughness in um, 0 to 1000");
  }
  options.roughnessUm = roughness;
  if (!(cornerRadius >= 0.0 && cornerRadius <= 50.0)) {
    throw py::value_error("corner_radius = " + py::cast<std::string>(py::repr(py::float_(cornerRadius))) +
                          ": give the cutter's radius in mm, 0 to 50");
  }
  if (cornerSteps < 0 || cornerSteps > kCornerStepLimit) {
    throw py::value_error("corner_steps = " + std::to_string(cornerSteps) + ": give 1 to " +
                          std::to_string(kCornerStepLimit) + " steps (0: the default)");
  }
  options.cornerRadiusMm = cornerRadius;
  options.cornerSteps = cornerSteps;
  // Comes after RunOptionsFrom has judged extended and counts as the caller gave them, and before
  // the options are compared with those of a kept preparation.
  if (cornerRadius > 0.0) options.extended = true;
  auto result = std::make_unique<ResultObject>();
  result->structure = structure;
  // Noted before the GIL is released, because another Python thread may set an attribute of the
  // structure while the analysis runs.
  const std::uint64_t generation = structure.generation;
  // Holding a shared pointer keeps the preparation alive even if the structure drops it during the
  // run.
  std::shared_ptr<const PreparedAnalysis> prepared = structure.prepared;
  // A preparation depends on the run options, so one made with others is set aside and made anew.
  if (prepared && !SameRunOptions(prepared->options, options)) prepared.reset();
  std::optional<StructureDescription> description;
  if (!prepared) description = structure.Description();
  // A copy taken while the GIL is held: the self-check needs the description later, when another
  // thread may be changing the structure.
  const StructureDescription asRead = description ? *description : structure.Description();
  {
    // Until this block ends no Python object may be touched, arrays and warnings included. If
    // something below throws, the destructor takes the GIL back before pybind11 turns the
    // exception into a Python one.
    py::gil_scoped_release release;
    // The description is present exactly when no preparation could be reused, which makes the
    // dereference valid.
    if (!prepared) prepared = PrepareAnalysis(*description, options, RunControl(workers));
    const PreparedStructure& structurePrepared = prepared->setup.prepared;
    // A list replaces the structure's sweep entirely; the preparation is the same for both, which
    // is why later calls with other frequencies can reuse it.
    const PointFrequencies sweep =
        listed ? PointFrequencies(*listed) : PointFrequencies::SweepOf(structurePrepared.structure());
    // Goes into the response before the points, as NoteFittedModel and the self-check add to this
    // source description further down.
    result->response.source =
        DescribeSource(structurePrepared, *prepared->setup.characterisation, result->structure.origin);
    if (fastSweep) {
      const AnalysisSetup& setup = prepared->setup;
      FrequencyWorkspace workspace(setup.prepared);
      std::vector<double> frequencies;
      // SweepFast wants plain values, so the frequencies are written out, in the ascending order
      // checked above for a list.
      for (long long n = 0; n < sweep.size(); ++n) frequencies.push_back(sweep[n]);
      // The fast sweep asks for exact points through the callback, which computes them at the
      // frequencies in at on all the workers, by the same AnalysePoints as a full sweep. The
      // points returned cover the sweep; exactCount tells how many were computed exactly.
      FastSweepPoints fast = SweepFast(
          setup.prepared, *setup.characterisation, frequencies,
          [&](std::span<const double> at, std::vector<PointResult>& exact) {
            exact = AnalysePoints(setup, at, RunControl(workers));
            return true;
          },
          options.fastSweepTolerance, workspace);
      result->response.points = std::move(fast.points);
      NoteFittedModel(result->response.source, fast.exactCount, sweep.size(), true, options.fastSweepTolerance);
    } else {
      // The points as the command-line tool's sweep with a 2-port output gives them, bit for bit.
      result->response.points = AnalysePoints(prepared->setup, sweep, RunControl(workers));
    }
    if (selfCheck) {
      // Collects the finished points in decibels, so the self-check has this run's response to
      // compare against and need not compute it again.
      SweepDecibels decibels;
      for (const PointResult& point : result->response.points) decibels.Add(point);
      result->selfCheck = RunSelfCheck(
          asRead, options, CountsOf(structurePrepared, *prepared->setup.characterisation), decibels, workers);
      // As the command-line tool's Touchstone file: the extended analysis says how accurate it is.
      if (result->selfCheck && result->selfCheck->extendedRun) {
        // Stored in the source description because the Touchstone text is formatted from the
        // response alone and has no access to selfCheck.
        result->response.source.selfCheckLine = AccuracyCommentText(*result->selfCheck);
      }
    }
    // The count is of intervals, not points: a list of 101 frequencies gives 100.
    result->intervalCount = listed ? static_cast<int>(listed->size()) - 1 : structurePrepared.structure().intervalCount;
    // The points must be complete by now. The columns are plain C++ vectors, so they can still be
    // made without the GIL; the numpy arrays cannot.
    result->columns = MakeColumns(result->response);
  }
  // Kept with the structure only if it did not change meanwhile.
  if (structure.generation == generation) structure.prepared = prepared;
  // The result keeps the preparation it was computed with even when the caller's structure has
  // changed and does not.
  result->structure.prepared = prepared;
  // First step back under the GIL; it copies the columns, so the arrays do not depend on the
  // vectors' storage.
  result->arrays = MakeArrays(result->columns);
  const StructureDescription analysed = description ? *description : structure.Description();
  result->warnings = CheckWarningLines(structure, analysed, options);
  IssueStructureWarnings(structure, analysed);
  // These warnings are stored with the preparation, so a call that reuses it issues them again
  // although nothing was checked anew.
  IssueSetUpWarnings(structure, prepared->warnings);
  // The extended analysis's self-check above its target warns, as the command-line tool does; the
  // default path's note is only in result.accuracy.
  if (result->selfCheck && result->selfCheck->extendedRun) {
    const std::string advice = SelfCheckAdvice(*result->selfCheck);
    // An empty advice text means there is nothing to warn about; the estimate can be read from
    // result.accuracy either way.
    if (!advice.empty()) IssueWarnings("AnalysisWarning", {WarningName(structure) + ": " + advice});
  }
  // Hands ownership of the result to the new Python object.
  return py::cast(std::move(result));
}

// Shared by write_spv and write_gdv: the group-delay file is derived from this text rather than
// from the points, so it agrees with the results file as printed.
std::string ResultsText(const ResultObject& r) { return ResultsFileText(r.intervalCount, r.response.points); }

// Formats the text first and looks at how many points it holds, so that a response with no point
// to write raises ValueError instead of leaving a file behind.
void WriteTouchstone(const ResultObject& r, const std::filesystem::path& path) {
  const TouchstoneText touchstone = FormatTouchstone(r.response);
  if (touchstone.counts.pointsWritten == 0) {
    // The writer's own message says why, and it writes no file.
    CollectingMessageSink sink;
    WriteTouchstoneFile(path.string(), r.response, sink);
    const std::string why = sink.messages.empty() ? "No Touchstone file written" : sink.messages[0].text;
    // Keeps the first line of the message only; without a line break find returns npos and substr
    // gives the whole text.
    throw py::value_error(why.substr(0, why.find('\n')));
  }
  WriteTextFile(path.string(), touchstone.text, "Touchstone file");
}

// The skrf.Network of the points a Touchstone file holds.
py::object ToNetwork(const ResultObject& r) {
  // Imported on the call rather than with the module, so scikit-rf is needed only by those who ask
  // for a network.
  py::module_ skrf;
  try {
    skrf = py::module_::import("skrf");
  } catch (py::error_already_set& error) {
    // Only a failed import is reworded; an error of another kind raised while skrf loads goes on
    // unchanged.
    if (!error.matches(PyExc_ImportError)) throw;
    // raise_from sets the new error with the original as its cause, and the throw below picks it
    // up from Python's error state.
    py::raise_from(error, PyExc_ImportError,
                   "Result.to_network() needs scikit-rf (the Debian package python3-scikit-rf)");
    throw py::error_already_set();
  }
  // Applies the Touchstone file's choice and order of points, so k can be smaller than the length
  // of the result.
  const TwoPortResponse written = TouchstoneResponse(r.response);
  const auto k = static_cast<py::ssize_t>(written.points.size());
  py::array_t<double> f(k);
  py::array_t<std::complex<double>> s({k, py::ssize_t{2}, py::ssize_t{2}});
  py::array_t<std::complex<double>> z0({k, py::ssize_t{2}});
  // Converts the core's complex type, with its re and im members, to the one numpy arrays are
  // built from.
  const auto standard = [](Complex z) { return std::complex<double>(z.re, z.im); };
  for (py::ssize_t i = 0; i < k; ++i) {
    const PointResult& p = written.points[static_cast<std::size_t>(i)];
    f.mutable_at(i) = p.frequency;
    // [[S11, S12], [S21, S22]]
    s.mutable_at(i, 0, 0) = standard(p.s11);
    s.mutable_at(i, 0, 1) = standard(p.s12);
    s.mutable_at(i, 1, 0) = standard(p.s21);
    s.mutable_at(i, 1, 1) = standard(p.s22);
    // Each point has its own pair of impedances, since a waveguide's wave impedance changes with
    // frequency.
    z0.mutable_at(i, 0) = standard(p.inputPort.waveImpedance);
    z0.mutable_at(i, 1) = standard(p.outputPort.waveImpedance);
  }
  // A structure read from "filters/band3.iv" names the network "band3"; one without a file uses
  // its first title line.
  const std::string name =
      r.structure.path ? std::filesystem::path(*r.structure.path).stem().string() : r.structure.values.title[0];
  // The unit is given as hz because f already holds Hz.
  py::object frequency = skrf.attr("Frequency").attr("from_f")(f, py::arg("unit") = "hz");
  // The definition is named because the port impedances are complex: there scikit-rf's wave
  // definitions differ, and another one would give other results when it renormalises or converts
  // the network.
  return skrf.attr("Network")(py::arg("frequency") = frequency, py::arg("s") = s, py::arg("z0") = z0,
                              py::arg("name") = name, py::arg("s_def") = "traveling");
}

std::string Repr(const ResultObject& r) {
  const std::size_t n = r.response.points.size();
  std::size_t propagating = 0;
  for (const bool p : r.columns.propagating) propagating += p ? 1 : 0;
  std::string text = "<korvane.Result: " + std::to_string(n) + (n == 1 ? " point" : " points");
  // An empty result has no first or last frequency to take.
  if (n > 0) {
    const auto ghz = [](double hz) { return py::cast<std::string>(py::repr(py::float_(hz * 1e-9))); };
    text += " from " + ghz(r.columns.frequencyHz.front()) + " to " + ghz(r.columns.frequencyHz.back()) + " GHz";
  }
  text += ", " + std::to_string(propagating) + " with the fundamental mode propagating at both ports>";
  return text;
}

constexpr const char* kAnalyseDoc = R"(Analyses the structure and returns its korvane.Result.

analyze(structure, jobs=None, frequencies_ghz=None, extended=False, counts=None, fast_sweep=False,
        fast_sweep_tolerance=None, roughness=0.0, corner_radius=0.0, corner_steps=0)

    jobs             threads computing the points: None for one per core, or a count; the numbers
                     do not depend on it
    frequencies_ghz  a sequence of frequencies (GHz) to analyse, in the order given, instead of the
                     structure's sweep
    extended         the extended analysis (the command line's --extended): counts beyond the
                     structure file's capacities, at least 100 basis functions and 32 modes (the
                     structure's where larger), a kernel count chosen per junction
    counts           with extended=True only (the command line's --counts): the counts exactly, as
                     "B/K/M" or (B, K, M); K then caps the per-junction kernel count
    roughness        RMS roughness of every wall (um; the command line's --roughness): the wall loss
                     grows by the Hammerstad factor 1 + (2/pi) atan(1.4 (RMS / skin depth)^2)
    corner_radius    the cutter's radius (mm; the command line's --corner-radius): every inside corner
                     of the milled channel rounded, resolved by a staircase; runs the extended analysis
    corner_steps     sections of each rounded corner (0: the default; --corner-steps)
    fast_sweep       the command line's --fast-sweep: the points (frequencies_ghz then ascending)
                     from a rational model fitted to a few exact ones, each within the tolerance of
                     the exact point; not bit for bit the exact numbers
    fast_sweep_tolerance  with fast_sweep=True: the largest difference from the exact point,
                     relative to max(|S|, 1e-3) (None: 1e-4, about 0.001 dB)

The numbers are those the command-line tool computes for the structure file of the structure with
the same options, bit for bit. The structure is checked as a structure file is (korvane.StructureError
with the message box's text; korvane.GeometryError for a junction whose sections do not overlap); the
default path's warning of a kernel count too small at a junction narrower than both its guides is a
korvane.AnalysisWarning. Nothing is printed and no message box is shown. The GIL is released while the
analysis runs, so Python threads can analyse side by side.

What is reused: the first analysis of a Structure with given extended and counts checks, prepares and
characterises it (mode numbers, take-over choices, kernel counts, the static matrices of its
junctions: most of the cost of a short sweep); this is kept with the structure, and shared with its
copies, until one of its attributes is set or it is analysed with other extended or counts. Later
calls on it (any frequencies, any jobs) analyse only the points. Nothing of one call's points is kept
for the next.)";

constexpr const char* kResultDoc =
    R"(The result of korvane.analyze: numpy arrays (read only), one entry per point in the order analysed.

    frequency_hz     (F,) the frequencies (Hz)
    s                (F, 2, 2) complex: the fundamental-mode 2-port [[S11, S12], [S21, S22]], port 1
                     at the outer end of section 0 (where the analysis feeds), port 2 at the outer end
                     of section Nc, each normalised to its port's TE10 wave impedance (travelling
                     waves; time dependence exp(+j w t)); NaN where the mode is cut off at a port
    s11_db, s21_db   (F,) |S11| and |S12| (dB) of the reported mode as the results file has them (the
                     -80 dB floor where it does not propagate)
    phase_s21        (F,) the phase of S12 (rad, -pi .. pi) as the results file has it
    group_delay_ns   (F,) the signed group delay -dphi/domega (ns) of the unwrapped S21 phase, as in
                     the table of write_csv: central differences inside each run of propagating
                     points, one-sided at its ends; NaN where the table's field is empty
    z0               (F, 2) complex: each port's TE10 wave impedance (ohm)
    gamma            (F, 2) complex: each port's propagation constant alpha + j beta (1/m)
    propagating      (F,) bool: the fundamental mode propagates at both ports

The write_* methods write the files the command-line tool writes for the structure file (for a list of
frequencies, its results file's header counts them less one).)";

}  // namespace

// Adds the Result class and analyze() to the module. Analyse takes a StructureObject, so that type
// has to be registered with pybind11 before Python can call it.
void RegisterAnalysis(py::module_& module) {
  py::class_<ResultObject> type(module, "Result", kResultDoc);
  for (const char* name :
       {"frequency_hz", "s", "s11_db", "s21_db", "phase_s21", "group_delay_ns", "z0", "gamma", "propagating"}) {
    // The getter outlives this loop, so it captures a string of its own. The names must match the
    // keys MakeArrays sets.
    const std::string key = name;
    // Returns the stored array itself, not a copy, on each access; its cleared write flag keeps
    // callers from changing the result by accident.
    type.def_property_readonly(name, [key](const ResultObject& r) { return r.arrays[key.c_str()]; });
  }
  type.def_property_readonly(
      "structure", [](const ResultObject& r) { return r.structure; }, "A copy of the structure as analysed.");
  type.def_property_readonly("accuracy", &AccuracyOf,
                             "The self-check's estimate of the accuracy (dict: db, mhz, worst_frequency_ghz, extended, "
                             "reference_counts, text, advice), or None with self_check=False or nothing to check.");
  type.def("__len__", [](const ResultObject& r) { return r.response.points.size(); });
  type.def("__repr__", &Repr);
  type.def(
      "write_spv",
      [](const ResultObject& r, const std::filesystem::path& path) {
        WriteTextFile(path.string(), ResultsText(r), "results file");
      },
      py::arg("path"), "Writes the S-parameter results file (.spv).");
  type.def(
      "write_gdv",
      [](const ResultObject& r, const std::filesystem::path& path) {
        // Formats the results text afresh, so write_gdv works without write_spv having been
        // called.
        WriteTextFile(path.string(), GroupDelayFileText(ResultsText(r)), "group delay file");
      },
      py::arg("path"), "Writes the group-delay file (.gdv) derived from the results file.");
  type.def_property_readonly(
      "warnings", [](const ResultObject& r) { return r.warnings; },
      "The lines korvane check prints for the structure's warnings with the options it was analysed with\n"
      "('korvane: warning: FILE: line N: text'); each was also issued as a korvane.StructureWarning or,\n"
      "for the default path's kernel check, a korvane.AnalysisWarning.");
  type.def("write_touchstone", &WriteTouchstone, py::arg("path"),
           "Writes the Touchstone file (.s2p) of the fundamental-mode 2-port: the points where the mode\n"
           "propagates at both ports, by ascending frequency (ValueError when there is none).");
  type.def(
      "write_csv",
      [](const ResultObject& r, const std::filesystem::path& path) {
        // Takes the whole response, whereas the Touchstone writer leaves points out.
        WriteTextFile(path.string(), FormatCsvTable(r.response), "table file");
      },
      py::arg("path"), "Writes the 2-port table (.csv): a row per point, cut-off points with empty fields.");
  type.def("to_network", &ToNetwork,
           "The skrf.Network of the points the Touchstone file holds (propagating at both ports, by\n"
           "ascending frequency), with z0 from the port impedances and s_def='traveling'. ImportError\n"
           "without scikit-rf.");
  type.def(
      "pass_band",
      [](const ResultObject& r) {
        std::vector<double> ghz;
        // FindPassBand is given GHz, while the columns are in Hz.
        for (const double hz : r.columns.frequencyHz) ghz.push_back(hz * 1e-9);
        // The S21 column goes before the S11 column; both are vectors of decibels, so exchanging
        // them would still compile.
        return PassBandObject(FindPassBand(ghz, r.columns.s21Db, r.columns.s11Db));
      },
      "The pass band of the response (korvane.pass_band of its columns), or None.");

  // The names and defaults are matched to Analyse's parameters by position, so a new parameter
  // must go in at the same place in both lists. A default of None reaches Analyse as a Python
  // object and is resolved by the helper for that argument.
  module.def("analyze", &Analyse, py::arg("structure"), py::arg("jobs") = py::none(),
             py::arg("frequencies_ghz") = py::none(), py::arg("extended") = false, py::arg("counts") = py::none(),
             py::arg("fast_sweep") = false, py::arg("fast_sweep_tolerance") = py::none(), py::arg("roughness") = 0.0,
             py::arg("self_check") = true, py::arg("corner_radius") = 0.0, py::arg("corner_steps") = 0,
             kAnalyseDoc);
}

}  // namespace korvane::python
