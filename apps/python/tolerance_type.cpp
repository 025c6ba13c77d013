/*
 * Runs a Monte-Carlo tolerance study from Python and wraps its outcome as korvane.ToleranceResult.
 * Tolerance converts the arguments, runs the study so that it can be interrupted, and then fills
 * the result, whose numpy table is built once from the sample records. The result also keeps the
 * inputs of the run, because the structures of the samples are not stored: SampleStructure makes
 * one again from its number. The remaining attributes are worked out from the study at each
 * access.
 */
#include "python/tolerance_type.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "python/goals_argument.h"
#include "python/run_arguments.h"
#include "python/structure_warnings.h"
#include "python/session/result_files.h"
#include "python/session/structure_values.h"
#include "python/session/tolerance_study.h"
#include "python/structure_object.h"
#include "tolerance/sample_table.h"

namespace py = pybind11;

namespace korvane::python {

namespace {

// Owned by Python once Tolerance returns it. The goals, plan, options and nominal structure must
// stay those of the run, or a regenerated sample would not match its row in the table.
struct ToleranceResult {
  GoalsArgument goals;
  ToleranceStudy study;
  // Each read of the table attribute hands out this same dict, not a copy.
  py::dict table;
  // What regenerates a sample alone.
  StructureDescription nominal;
  std::string structureName;
  RunOptions run;
  // The size of the whole run, not of the shard; SampleStructure checks its argument against it.
  long long samples = 0;
};

// Sample k's structure, with the title lines of korvane tolerance --only K.
StructureObject SampleStructure(const ToleranceResult& r, long long k) {
  // Any sample of the run is allowed, also one that another shard computed, because it is
  // regenerated and not looked up in the records.
  if (k < 1 || k > r.samples) {
    throw py::value_error("sample " + std::to_string(k) + ": must be a sample of the run, from 1 to " +
                          std::to_string(r.samples));
  }
  RegeneratedSample sample;
  {
    // The GIL is released for the calculation alone, which works on C++ data. The sample is
    // declared outside this block so that it is still there when the lock is held again.
    py::gil_scoped_release release;
    sample = RegenerateSample(r.nominal, r.goals.goals, r.study.plan, r.run, r.structureName, r.goals.name, k);
  }
  StructureObject structure;
  structure.values = FromDescription(sample.structure);
  // Replaces the title that came with the description, so it has to follow the line above.
  structure.values.title = sample.title;
  structure.origin = "tolerance sample " + std::to_string(k) + " made in Python";
  return structure;
}

// Splits at every comma and knows no quoting, so column names must not contain one.
// "sample,pass,width_3_mm" gives three names, and an empty header gives one empty name.
std::vector<std::string> Columns(const std::string& header) {
  std::vector<std::string> columns;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = header.find(',', start);
    columns.push_back(header.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return columns;
    start = comma + 1;
  }
}

// The sample table as numpy arrays, one per column of the CSV table: sample (int64), pass (bool), the
// errors (mm) and the goals' worst values (NaN where a sample could not be analysed).
py::dict TableArrays(const ToleranceResult& r) {
  // The header sets the layout: sample, pass, one error per dimension, then one worst value per
  // goal. With 3 dimensions and 2 goals there are 7 columns and 5 arrays in values, and goal g
  // sits at values[3 + g].
  const std::vector<std::string> columns = Columns(r.study.header);
  const std::vector<SampleRecord>& records = r.study.records;
  const auto n = static_cast<py::ssize_t>(records.size());
  const std::size_t dimensions = r.study.plan.dimensions.size();
  py::array_t<std::int64_t> sample(n);
  py::array_t<bool> pass(n);
  std::vector<py::array_t<double>> values;
  // Each column gets an array of its own. Copies of one py::array_t would share a single buffer,
  // and the columns would overwrite each other.
  for (std::size_t c = 2; c < columns.size(); ++c) values.emplace_back(n);
  for (py::ssize_t i = 0; i < n; ++i) {
    const SampleRecord& record = records[static_cast<std::size_t>(i)];
    sample.mutable_at(i) = record.sample;
    pass.mutable_at(i) = SampleMeetsGoals(r.goals.goals, record);
    for (std::size_t d = 0; d < dimensions; ++d) values[d].mutable_at(i) = record.errors[d];
    // Written as a sum because the sizes are unsigned: values.size() - dimensions would wrap
    // around if it fell below zero.
    for (std::size_t g = 0; g + dimensions < values.size(); ++g) {
      // The worst values are read only for an analysed sample; NaN marks the others.
      values[dimensions + g].mutable_at(i) =
          record.analysed ? record.worst[g] : std::numeric_limits<double>::quiet_NaN();
    }
  }
  py::dict table;
  table[py::str(columns[0])] = sample;
  table[py::str(columns[1])] = pass;
  for (std::size_t c = 2; c < columns.size(); ++c) table[py::str(columns[c])] = values[c - 2];
  // Comes after the filling, since mutable_at refuses a read-only array. As the result hands out
  // the same arrays each time, a script cannot change their numbers by accident.
  for (const auto& [_, array] : table) array.attr("setflags")(py::arg("write") = false);
  return table;
}

py::object Tolerance(const StructureObject& structure, const py::handle& goals, long long samples, std::uint64_t seed,
                     std::optional<double> sigmaWidth, std::optional<double> sigmaLength,
                     std::optional<double> sigmaOffset, bool uniform,
                     std::optional<std::pair<long long, long long>> shard, const py::object& jobs, bool extended,
                     const py::object& counts) {
  // The arguments are converted before the run and the table is built after it, both with the GIL
  // held, since they handle Python objects.
  auto result = std::make_unique<ToleranceResult>();
  result->goals = GoalsFrom(goals);
  ToleranceStudyOptions options;
  options.errors.seed = seed;
  options.errors.sigmaWidthMm = sigmaWidth;
  options.errors.sigmaLengthMm = sigmaLength;
  options.errors.sigmaOffsetMm = sigmaOffset;
  options.errors.uniform = uniform;
  options.samples = samples;
  if (shard) {
    // Accepts (1, 1) and (4, 4), and refuses (0, 4) and (5, 4).
    if (shard->first < 1 || shard->first > shard->second || shard->second > kMaxShards) {
      throw py::value_error("shard (" + std::to_string(shard->first) + ", " + std::to_string(shard->second) +
                            "): give (I, K) with 1 <= I <= K <= " + std::to_string(kMaxShards));
    }
    // By the rule in the doc string, shard (2, 4) of 10 samples covers samples 3 to 5.
    options.shard = Shard{shard->first, shard->second};
  }
  options.jobs = JobsFrom(jobs);
  options.run = RunOptionsFrom(extended, counts);
  // A local copy, so that another Python thread that changes the structure while the GIL is
  // released does not alter the run.
  const StructureDescription nominal = structure.Description();
  // Only the file name is kept, "a.txt" for "filters/a.txt", whereas WarningName gives the path in
  // full.
  const std::string structureName = structure.path ? std::filesystem::path(*structure.path).filename().string()
                                                   : std::string("structure made in Python");
  // Shared by RunInterruptibly and the study, which gets its address; atomic because different
  // threads may use it at the same time.
  std::atomic<bool> stop{false};
  RunInterruptibly(
      [&] {
        result->study =
            RunToleranceStudy(nominal, result->goals.goals, structureName, result->goals.name, options, &stop);
      },
      stop);
  // Issued only after the run, with the GIL held. A filter that turns warnings into errors makes
  // this throw, and the result is then discarded.
  IssueWarnings("AnalysisWarning", result->study.notes);
  // Needs the goals and the study to be in the result already, as it reads both.
  result->table = TableArrays(*result);
  result->nominal = nominal;
  result->structureName = structureName;
  result->run = options.run;
  result->samples = samples;
  // Casting the moved unique_ptr passes ownership to the Python object without copying the
  // records.
  return py::cast(std::move(result));
}

// The text is in two parts so that the shared description of the goals argument can be put between
// them at registration.
constexpr const char* kToleranceDocBeforeGoals =
    R"(Monte-Carlo yield of a structure under machining errors, as korvane tolerance.

tolerance(structure, goals, *, samples, seed, sigma_width=None, sigma_length=None, sigma_offset=None,
          uniform=False, shard=None, jobs=None, extended=False, counts=None)

)";

constexpr const char* kToleranceDocAfterGoals = R"(
    samples, seed    the run: samples 1 .. samples, each drawn from its own stream of the seed, so
                     that a sample depends only on the seed, the structure and the options
    sigma_width, sigma_length, sigma_offset
                     the error of each dimension of sections 1 .. N-1 (mm): normal with this sigma,
                     truncated at 3 sigma, or uniform in +- the value with uniform=True; a kind left
                     None is not perturbed; the goals' vary limits which sections are
    shard            (I, K): only the samples of shard I of K (floor((I-1) N/K) + 1 .. floor(I N/K)),
                     so that any engine can run the shards of one run side by side
    jobs             workers for the samples (None: every core); the samples do not depend on it
    extended, counts as for korvane.analyze

Returns a korvane.ToleranceResult: the sample table as numpy arrays, the yield and the report. The
GIL is released while the samples run; Ctrl-C stops them and raises KeyboardInterrupt. Goals that do
not fit the structure, or options out of range, raise ValueError; a structure the checks refuse,
korvane.StructureError.)";

constexpr const char* kResultDoc = R"(The samples of korvane.tolerance.

    table            dict of numpy arrays, one per column of the command line's --table CSV, in its
                     order: "sample" (int64, from 1), "pass" (bool), the error of each perturbed
                     dimension ("width_3_mm", ...) and each goal's worst value ("goal_1_s11_db", ...;
                     NaN for a sample that could not be analysed)
    columns          the column names, in order
    yield_fraction   the fraction of the samples that meet every goal
    nominal_worst    each goal's worst value on the nominal structure
    report           the report korvane tolerance prints for the same inputs (None for a shard)
    sensitivities    the report's ranking, largest first (empty for a shard): a dict per dimension,
                     "dimension" ("length 6"), "margin_lost" (the larger drop of the worst goal
                     margin with its error alone at -3 or +3 sigma, the ends of a uniform range),
                     "change_minus" and "change_plus" (the margin's changes there; negative: it
                     shrinks), "correlation" and "abs_correlation" (of the margin with the error and
                     with |error| over the samples; None where either does not vary)
    first, last      the samples computed
    write_table(path) the --table CSV of the samples, byte for byte
    sample_structure(k) sample k's structure, as --only K writes it)";

}  // namespace

void RegisterTolerance(py::module_& module) {
  // No constructor is bound, so scripts get a ToleranceResult only from tolerance().
  py::class_<ToleranceResult> type(module, "ToleranceResult", kResultDoc);
  type.def_property_readonly("table", [](const ToleranceResult& r) { return r.table; });
  type.def_property_readonly("columns", [](const ToleranceResult& r) { return Columns(r.study.header); });
  type.def_property_readonly("yield_fraction", [](const ToleranceResult& r) {
    std::size_t passed = 0;
    for (const SampleRecord& record : r.study.records) passed += SampleMeetsGoals(r.goals.goals, record) ? 1 : 0;
    // A shard can be empty: of 2 samples, shard (1, 4) gets none. It then gives 0.0 and not 0/0.
    // For a shard the fraction covers its own samples only, so shards have to be combined by
    // counts.
    return r.study.records.empty() ? 0.0 : static_cast<double>(passed) / static_cast<double>(r.study.records.size());
  });
  type.def_property_readonly("nominal_worst", [](const ToleranceResult& r) {
    // Without a base object, py::array_t copies the data, so the array stays valid after the
    // result is gone.
    return py::array_t<double>(static_cast<py::ssize_t>(r.study.nominalWorst.size()), r.study.nominalWorst.data());
  });
  type.def_property_readonly("report", [](const ToleranceResult& r) -> py::object {
    if (r.study.report.empty()) return py::none();
    return py::str(r.study.report);
  });
  type.def_property_readonly("sensitivities", [](const ToleranceResult& r) {
    py::list ranked;
    const auto optional = [](const std::optional<double>& value) -> py::object {
      return value ? py::object(py::float_(*value)) : py::object(py::none());
    };
    for (const DimensionSensitivity& entry : r.study.sensitivities) {
      py::dict row;
      // entry.dimension is an index into the plan's dimensions, not a section number.
      row["dimension"] = DimensionName(r.study.plan.dimensions[entry.dimension]);
      // Without an analysis at the ends of the error range, these three are None; the correlations
      // have their own empty state and may still be given.
      row["margin_lost"] = entry.analysed ? py::object(py::float_(entry.MarginLost())) : py::object(py::none());
      row["change_minus"] = entry.analysed ? py::object(py::float_(entry.minusChange)) : py::object(py::none());
      row["change_plus"] = entry.analysed ? py::object(py::float_(entry.plusChange)) : py::object(py::none());
      row["correlation"] = optional(entry.correlation);
      row["abs_correlation"] = optional(entry.sizeCorrelation);
      ranked.append(row);
    }
    return ranked;
  });
  type.def_property_readonly("first", [](const ToleranceResult& r) { return r.study.range.first; });
  type.def_property_readonly("last", [](const ToleranceResult& r) { return r.study.range.last; });
  type.def("sample_structure", &SampleStructure, py::arg("k"),
           "Sample k (1 .. samples, of any shard) regenerated alone: its structure, with the title lines of\n"
           "korvane tolerance --only K; write(path) gives the file that --only K -o PATH writes.");
  // Counts the samples computed here, which for a shard are fewer than the run's.
  type.def("__len__", [](const ToleranceResult& r) { return r.study.records.size(); });
  type.def(
      "write_table",
      [](const ToleranceResult& r, const std::filesystem::path& path) {
        // The header and the rows come from the study's own text and SampleTableRow, not from the
        // numpy arrays, so no digits depend on Python's formatting. The whole text is built before
        // the file is written.
        std::string text = r.study.header + "\n";
        for (const SampleRecord& record : r.study.records) text += SampleTableRow(r.goals.goals, record) + "\n";
        WriteTextFile(path.string(), text, "sample table");
      },
      py::arg("path"));
  type.def("__repr__", [](const ToleranceResult& r) {
    return "<korvane.ToleranceResult: samples " + std::to_string(r.study.range.first) + " to " +
           std::to_string(r.study.range.last) + ", " + std::to_string(r.study.plan.dimensions.size()) +
           " dimensions perturbed>";
  });

  // The four spaces indent the goals entry to line up with the other arguments in the doc string.
  static const std::string doc =
      std::string(kToleranceDocBeforeGoals) + "    " + kGoalsArgumentDoc + kToleranceDocAfterGoals;
  module.def("tolerance", &Tolerance, py::arg("structure"), py::arg("goals"), py::kw_only(), py::arg("samples"),
             py::arg("seed"), py::arg("sigma_width") = py::none(), py::arg("sigma_length") = py::none(),
             py::arg("sigma_offset") = py::none(), py::arg("uniform") = false, py::arg("shard") = py::none(),
             py::arg("jobs") = py::none(), py::arg("extended") = false, py::arg("counts") = py::none(), doc.c_str());
}

}  // namespace korvane::python
