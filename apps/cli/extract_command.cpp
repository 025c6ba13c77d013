/*
 * Carries out one extraction from command line to written files in a single pass. Options and
 * paths are checked first, then the two-port data are read from a Touchstone file or computed from
 * a structure file, and the matrix is extracted and reported. A target, if given, is compared with
 * that matrix, and for a structure input the changes of its dimensions are computed as well. The
 * optional structure, target and tuning values record which of these stages ran, and the output
 * stage at the end relies on them.
 */
#include "cli/extract_command.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>
#include <vector>

#include "base/file_identity.h"
#include "cli/analysis_options.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "extract/extraction.h"
#include "extract/extraction_report.h"
#include "extract/structure_response.h"
#include "extract/structure_tuning.h"
#include "extract/target_matrix.h"
#include "formats/output_file.h"
#include "formats/touchstone_reader.h"
#include "model/structure.h"
#include "model/structure_writer.h"

namespace korvane::cli {

namespace {

using namespace korvane::extract;

constexpr const char* kPrefix = "korvane extract: ";
constexpr int kExitFailed = kExitAnalysisFailed;

// An empty string means the option was not given; the code below tests for that instead of keeping
// separate flags.
struct ExtractRequest {
  std::string input;
  int order = 0;
  std::string band, fit, json, target, output;
  AnalysisOptions analysis;
};

bool EndsWith(const std::string& text, std::string_view end) {
  // The size test must come first: for a text shorter than the ending, the subtraction would wrap
  // round and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// F1:F2 in GHz, 0 < F1 < F2.
bool ReadBand(const std::string& text, double& low, double& high) {
  // Splits at the first colon, so a second one lands in the upper part and is refused there.
  // "9.5:10.5" gives 9.5e9 and 10.5e9 Hz, while "10:9" and "0:5" fail the last test. low and high
  // may have been changed even when the result is false, so a caller must not use them then.
  const std::size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  const auto read = [](std::string_view part, double& value) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character that does not fit, so the end pointer is compared to
    // refuse text such as "10GHz"; isfinite is needed because "inf" and "nan" are parsed too.
    return !part.empty() && ec == std::errc() && end == part.data() + part.size() && std::isfinite(value);
  };
  if (!read(std::string_view(text).substr(0, colon), low) || !read(std::string_view(text).substr(colon + 1), high)) {
    return false;
  }
  low *= 1e9, high *= 1e9;
  return low > 0.0 && low < high;
}

// Returns the status it was given, so that a caller can report and leave in one return statement.
int Fail(const std::string& what, int status) {
  std::cerr << kPrefix << what << "\n";
  return status;
}

}  // namespace

int RunExtractCommand(int argc, char** argv) {
  CLI::App app{
      "Extracts the in-line coupling matrix of a filter of N resonators from its S-parameters: a Touchstone\n"
      "file (.s2p) or the analysis of a structure file (.iv). The port lines' phases are fitted and removed,\n"
      "a rational model fitted by the Cauchy method, its transversal matrix folded, and the in-line matrix\n"
      "fitted to the data; normalised to the band F1:F2 (f0 = sqrt(F1 F2), bandwidth F2 - F1).",
      "korvane extract"};
  ExtractRequest request;
  app.add_option("file", request.input, "Touchstone file (.s2p) or structure file (.iv)")->required();
  app.add_option("--order", request.order, "Number of resonators N")->required();
  app.add_option("--band", request.band,
                 "Band F1:F2 in GHz the matrix is normalised to (by default the band a KORVANE design's title states)");
  app.add_option("--fit", request.fit, "Fit band F1:F2 in GHz (default: the band widened by its width on each side)");
  app.add_option("--json", request.json, "Also write the matrix and its steps as JSON to this file");
  app.add_option("--target", request.target,
                 "Target: a coupling-matrix JSON file, a KORVANE design's structure file (its requirements), or "
                 "chebyshev:RL (an equiripple response of return loss RL dB)");
  app.add_option("-o,--output", request.output, "With --target and a structure file: the corrected structure file");
  AddAnalysisOptions(app, request.analysis);
  app.footer(
      "The report goes to standard output. Exit status: 0 done, 1 the input could not be read or the fit\n"
      "failed, 2 usage error.");
  // A status of 0 or more ends the command here; a negative one lets the run go on.
  if (const int status = ParseCommandArguments(app, argc, argv, kPrefix, "extract"); status >= 0) return status;

  korvane::RunOptions run;
  if (!ResolveRunOptions(request.analysis, run, std::cerr)) return kExitUsage;
  ExtractionSettings settings;
  settings.order = request.order;
  if (request.order < kLowestOrder || request.order > kHighestOrder) {
    return Fail("--order " + std::to_string(request.order) + " is out of range: " + std::to_string(kLowestOrder) +
                    " to " + std::to_string(kHighestOrder) + " resonators",
                kExitUsage);
  }
  if (!request.fit.empty()) {
    double low = 0, high = 0;
    if (!ReadBand(request.fit, low, high)) return Fail("--fit: '" + request.fit + "' is not F1:F2 in GHz with 0 < F1 < F2", kExitUsage);
    settings.fitLowHz = low, settings.fitHighHz = high;
  }
  // The corrected file is built from the tuning, which exists only with both a target and a
  // structure. Refusing other combinations here means that a non-empty output path comes with a
  // tuning at the end.
  if (!request.output.empty() && (request.target.empty() || !EndsWith(request.input, ".iv"))) {
    return Fail("-o writes a corrected structure file: it needs --target and a structure file (.iv)", kExitUsage);
  }
  // Outputs are files of their own: no input, no other output, no link to nothing.
  if (!CheckInputPaths({request.input}, kPrefix, std::cerr)) return kExitUsage;
  std::vector<std::string> outputs;
  // The JSON path goes in first, so when both are given outputs[0] is --json and outputs[1] is -o,
  // as the message below assumes.
  for (const std::string& output : {request.json, request.output}) {
    if (!output.empty()) outputs.push_back(output);
  }
  if (!CheckOutputPaths(outputs, kPrefix, std::cerr)) return kExitUsage;
  for (const std::string& output : outputs) {
    if (korvane::SameFile(output, request.input)) return Fail(output + " is the input " + request.input, kExitUsage);
  }
  if (outputs.size() == 2 && korvane::SameFile(outputs[0], outputs[1])) {
    return Fail("--json " + outputs[0] + " and -o " + outputs[1] + " are the same file", kExitUsage);
  }

  // The data: read, or analysed from the structure file at its own sweep.
  korvane::TwoPortResponse data;
  std::optional<korvane::StructureDescription> structure;
  std::vector<double> frequencies;
  std::optional<DesignTarget> design;
  if (EndsWith(request.input, ".iv")) {
    korvane::CollectingMessageSink sink;
    korvane::StructureDescription read;
    if (!korvane::ReadStructureFile(request.input, read, sink)) return Fail(korvane::FirstMessageLine(sink), kExitFailed);
    // A sweep of n intervals has n + 1 points, hence <=: 100 intervals give 101 frequencies. The
    // list is kept because the tuning takes the same points.
    for (long long n = 0; n <= read.intervalCount; ++n) frequencies.push_back(korvane::SweepFrequency(read, n));
    std::string error;
    const std::optional<korvane::TwoPortResponse> analysed =
        AnalyseStructureTwoPort(read, frequencies, run, request.analysis.jobs, error);
    if (!analysed) return Fail(request.input + ": " + error, kExitFailed);
    data = *analysed;
    design = DesignTargetOfTitle(read.titleLines[0]);
    structure = read;
  } else {
    const korvane::ReadReport report = korvane::ReadTouchstoneFile(request.input, data);
    if (report.status == korvane::ReadStatus::kFailed) return Fail(report.message, kExitFailed);
    // A truncated file is still used: the user gets a warning, and the exit status does not
    // change.
    if (report.status == korvane::ReadStatus::kTruncated) std::cerr << kPrefix << report.message << "\n";
  }
  // Settled only after the input is read, because a design's title can supply the band; --band
  // takes precedence over the title.
  if (!request.band.empty()) {
    if (!ReadBand(request.band, settings.bandLowHz, settings.bandHighHz)) {
      return Fail("--band: '" + request.band + "' is not F1:F2 in GHz with 0 < F1 < F2", kExitUsage);
    }
  } else if (design) {
    settings.bandLowHz = design->lowerEdgeHz, settings.bandHighHz = design->upperEdgeHz;
  } else {
    return Fail("--band F1:F2 is needed: " + request.input + " is not a KORVANE design stating its band", kExitUsage);
  }

  Extraction extraction;
  std::string error;
  if (!ExtractCouplingMatrix(data, settings, extraction, error)) return Fail(request.input + ": " + error, kExitFailed);
  // Printed before the target is looked at, so a target refused below ends in an error status with
  // this report already on standard output.
  PrintExtractionReport(std::cout, request.input, extraction);

  // The target: a matrix file, a design's requirements, or an equiripple response.
  std::optional<Eigen::MatrixXd> target;
  if (!request.target.empty()) {
    if (request.target.rfind("chebyshev:", 0) == 0) {
      double rl = 0.0;
      // The prefix is 10 characters long: "chebyshev:20" leaves "20".
      const std::string value = request.target.substr(10);
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rl);
      // The range is written as a negated test so that NaN, which from_chars can deliver, is
      // refused too; 3 and 60 themselves are accepted.
      if (ec != std::errc() || end != value.data() + value.size() || !(rl >= 3.0 && rl <= 60.0)) {
        return Fail("--target chebyshev:RL: '" + value + "' is not a return loss of 3 to 60 dB", kExitUsage);
      }
      target = ChebyshevMatrix(request.order, rl);
    } else if (EndsWith(request.target, ".iv")) {
      korvane::CollectingMessageSink sink;
      korvane::StructureDescription read;
      if (!korvane::ReadStructureFile(request.target, read, sink)) return Fail(korvane::FirstMessageLine(sink), kExitFailed);
      const std::optional<DesignTarget> requirements = DesignTargetOfTitle(read.titleLines[0]);
      if (!requirements) return Fail("--target " + request.target + ": not a KORVANE design (its first title line)", kExitFailed);
      if (requirements->order != request.order) {
        return Fail("--target " + request.target + " is a design of order " + std::to_string(requirements->order) +
                        ", not " + std::to_string(request.order),
                    kExitUsage);
      }
      target = ChebyshevMatrix(requirements->order, requirements->returnLossDb);
    } else {
      Eigen::MatrixXd matrix;
      if (!ReadCouplingMatrixFile(request.target, matrix, error)) return Fail("--target " + error, kExitFailed);
      // The matrix has one row for each resonator and two more for the source and the load, so
      // order 4 needs 6 rows.
      if (matrix.rows() != request.order + 2) {
        return Fail("--target " + request.target + ": a matrix of " + std::to_string(matrix.rows() - 2) +
                        " resonators, not " + std::to_string(request.order),
                    kExitUsage);
      }
      target = matrix;
    }
    // Each branch above has either set the target or returned, so it holds a value here.
    PrintDeviation(std::cout, extraction, *target);
  }

  std::optional<std::vector<TuningDimension>> tuning;
  // Only a structure file has dimensions to change; with Touchstone input the target serves for
  // the comparison alone.
  if (target && structure) {
    std::vector<TuningDimension> dims;
    if (!ComputeTuning(*structure, frequencies, settings, run, request.analysis.jobs, extraction.matrix, *target, dims,
                       error)) {
      return Fail("tuning: " + error, kExitFailed);
    }
    PrintTuning(std::cout, dims);
    tuning = dims;
  }

  korvane::CollectingMessageSink sink;
  if (!request.json.empty() &&
      !korvane::WriteOutputFile(request.json, ExtractionJson(extraction, target ? &*target : nullptr, tuning ? &*tuning : nullptr),
                                "JSON file", sink)) {
    return Fail(korvane::FirstMessageLine(sink), kExitFailed);
  }
  // Comes after the JSON file, which therefore stays in place if this write fails. The title lines
  // passed on are those of the input.
  if (!request.output.empty() && tuning) {
    std::array<std::string, 3> titles = structure->titleLines;
    const std::string text = korvane::StructureFileText(TunedStructure(*structure, *tuning), titles);
    if (!korvane::WriteOutputFile(request.output, text, "structure file", sink)) {
      return Fail(korvane::FirstMessageLine(sink), kExitFailed);
    }
    std::cout << "wrote " << request.output << "\n";
  }
  return kExitSuccess;
}

}  // namespace korvane::cli
