/*
 * Designs a filter from command-line requirements and writes it as a structure file with a
 * description beside it. Whatever can be refused cheaply, from the pass band to the output folder,
 * is checked before the long computation starts, and ends with the usage status. RunDesign then
 * does the synthesis and optimisation, polling a callback that counts its calls and passes on an
 * interruption. The structure file is written first, then the description, and the report is
 * printed last. Failing to write the structure file fails the command, while a missing description
 * only gives a warning.
 */
#include "cli/design_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <cstring>
#include <iostream>
#include <optional>

#include "base/number_text.h"
#include "base/replacement_file.h"
#include "cli/analysis_options.h"
#include "cli/command_parse.h"
#include "cli/interruption.h"
#include "cli/safe_paths.h"
#include "design/design_file.h"
#include "design/design_report.h"
#include "design/design_run.h"
#include "design/guide_wavelength.h"
#include "design/standard_guides.h"
#include "model/machining_grid.h"

namespace korvane::cli {

namespace {

using namespace korvane::design;
using korvane::ReplaceFileWith;
using korvane::ReplacementOutcome;

constexpr const char* kPrefix = "korvane design: ";
constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Reads a whole decimal number; false for anything else.
bool ReadNumber(std::string_view text, double& value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr has to reach the end: "9.8GHz"
  // is refused, as is a leading space or plus sign. It also accepts "inf" and "nan", which the
  // last test rejects. Unlike strtod it ignores the locale, so the decimal sign is always a point.
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

// What the command line gives.
struct DesignRequest {
  // The guide and the pass band stay as the text typed: MakeRequirements parses them, and its
  // messages can quote them unchanged.
  std::string guide;
  int order = 0;
  std::string passband;
  double returnLoss = 0.0;
  double irisThickness = 0.0;
  std::string output;
  std::string algorithm = "bobyqa";
  std::optional<double> conductivitySm;  // --conductivity: lossy walls
  double gridMm = korvane::kDefaultMachiningGridMm;  // --grid: the dimensions written are rounded to it
  AnalysisOptions analysis;  // --counts B/K/M, --roughness and --corner-radius R among them
};

// Checks the request and forms the requirements, or says what is wrong.
bool MakeRequirements(const DesignRequest& request, FilterRequirements& requirements, std::string& guideName,
                      std::string& error) {
  // ParseGuide leaves its reason in error, and the option's name is put in front so that the user
  // knows which argument to correct.
  const std::optional<GuideSize> guide = ParseGuide(request.guide, error);
  if (!guide) {
    error = "--guide: " + error;
    return false;
  }
  // A standard guide keeps its name for the report; one given as WIDTHxHEIGHT has none and is
  // called "guide".
  guideName = FindStandardGuide(request.guide) ? request.guide : "guide";
  requirements.guide = *guide;
  requirements.order = request.order;
  const std::size_t colon = request.passband.find(':');
  double f1 = 0.0, f2 = 0.0;
  // The test for a missing colon has to come first: npos + 1 wraps round to 0, and the whole text
  // would be read as both edges. "9.8:10.2" has its colon at index 3 and gives 9.8 and 10.2. A
  // second colon is refused, because ReadNumber wants nothing after the number.
  if (colon == std::string::npos || !ReadNumber(std::string_view(request.passband).substr(0, colon), f1) ||
      !ReadNumber(std::string_view(request.passband).substr(colon + 1), f2) || !(f1 > 0.0 && f1 < f2)) {
    error = "--passband: '" + request.passband + "' is not F1:F2 in GHz with 0 < F1 < F2 (e.g. 9.8:10.2)";
    return false;
  }
  // From here on the edges are in hertz, 9.8 GHz becoming 9.8e9, while the band check below still
  // compares the values in GHz.
  requirements.lowerEdgeHz = f1 * 1e9;
  requirements.upperEdgeHz = f2 * 1e9;
  const DesignBand band = DesignBandOf(*guide);
  // Both edges must lie strictly inside the band; an edge exactly on a limit is refused.
  if (f1 <= band.lowerGHz || f2 >= band.upperGHz) {
    error = "--passband: " + request.passband + " GHz is not within the single-mode band of this guide (" +
            DesignBandText(band) + ": above its cut-off by 5 %, below the cut-off of its second mode)";
    return false;
  }
  requirements.returnLossDb = request.returnLoss;
  requirements.irisThicknessMm = request.irisThickness;
  if (!(request.irisThickness < guide->widthMm)) {
    error =
        "--iris-thickness: " + korvane::QuotedNumberText(request.irisThickness, 6) + " mm is not below the guide width";
    return false;
  }
  // A thickness such as 1e-7 mm passes the option's check for a positive number, but is below what
  // the file can express, so it is refused here.
  if (request.irisThickness < kSmallestWrittenLengthMm) {
    error = "--iris-thickness: " + korvane::QuotedNumberText(request.irisThickness, 6) +
            " mm is below 0.000001 mm, the smallest length the structure file is written with";
    return false;
  }
  return true;
}

// The folder the output goes into must exist and be writable: checked before the design runs.
bool OutputFolderWritable(const std::string& output) {
  std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare file name such as "out.iv" has an empty parent path, which stands for the current
  // folder.
  if (folder.empty()) folder = ".";
  std::error_code error;
  // With an error_code, is_directory returns false on a failure instead of throwing, so a folder
  // that cannot be examined counts as not writable.
  return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

}  // namespace

int RunDesignCommand(int argc, char** argv) {
  CLI::App app{
      "Designs a Chebyshev band-pass filter of direct-coupled cavities between centred inductive irises:\n"
      "synthesis by the classical method (each iris found on KORVANE's analysis of it alone), then\n"
      "optimisation of the iris widths and cavity lengths to an equiripple response; writes the\n"
      "structure file and prints a report.",
      "korvane design"};
  DesignRequest request;
  app.add_option("--guide", request.guide, "Guide: WIDTHxHEIGHT in mm (22.86x10.16) or WR-28 ... WR-650")->required();
  app.add_option("--order", request.order, "Number of cavities, 1 to 20")->required()->check(CLI::Range(1, 20));
  app.add_option("--passband", request.passband, "Equiripple band F1:F2 in GHz, e.g. 9.8:10.2")->required();
  app.add_option("--return-loss", request.returnLoss, "Return loss at the ripple maxima (dB), 6 to 60")
      ->required()
      ->check(FiniteNumber())
      ->check(CLI::Range(6.0, 60.0));
  app.add_option("--iris-thickness", request.irisThickness, "Thickness of every iris (mm), above 0")
      ->required()
      ->check(FiniteNumber())
      ->check(CLI::PositiveNumber);
  app.add_option("-o,--output", request.output, "Structure file to write (OUT.iv)")->required();
  app.add_option("--conductivity", request.conductivitySm,
                 "Wall conductivity (S/m, e.g. 5.8e7 for copper): written into the file and its insertion loss "
                 "reported; default lossless")
      ->type_name("S/m")
      ->check(FiniteNumber());
  app.add_option("--algorithm", request.algorithm, "Optimiser: bobyqa (default) or subplex")
      ->check(CLI::IsMember({"bobyqa", "subplex"}, CLI::ignore_case));
  app.add_option("--grid", request.gridMm,
                 "Machining grid (mm): the dimensions written are rounded to it and the response reported is that "
                 "of the rounded file (default 0.001)")
      ->check(CLI::Range(1e-6, 1.0))
      ->type_name("MM");
  AddAnalysisOptions(app, request.analysis);
  AddFastSweepOptions(app, request.analysis);
  app.footer(
      "The design is analysed on the extended path at its defaults (--extended: 100 basis functions, 32 modes,\n"
      "the kernel count chosen per junction); --extended --counts B/K/M sets its counts; --counts B/K/M alone\n"
      "designs on the default path at those counts, within the structure file's limits (basis below 45,\n"
      "kernel below 600, modes below 18, 28 discontinuities: orders up to 13). The written file records its\n"
      "counts, its title the command that analyses it as designed. --conductivity (with --roughness) writes\n"
      "those walls and reports the insertion loss they give at the band centre and its largest in the band;\n"
      "the dimensions stay those of the lossless design. The report goes to standard output.\n"
      "Exit status: 0 written, 1 the design failed (nothing written), 2 usage error,\n"
      "130 interrupted by Ctrl-C (143 by SIGTERM): the best dimensions so far were written.");
  if (const int status = ParseCommandArguments(app, argc, argv, kPrefix, "design"); status >= 0) return status;

  FilterRequirements requirements;
  std::string guideName, error;
  if (!MakeRequirements(request, requirements, guideName, error)) {
    std::cerr << kPrefix << error << "\n";
    return kExitUsage;
  }
  DesignWalls walls;
  // Without --conductivity the value is 0, for the lossless default. The optional keeps apart "not
  // given" and a number the user typed, which the message below depends on.
  walls.conductivitySm = request.conductivitySm.value_or(0.0);
  walls.roughnessUm = request.analysis.roughnessUm;
  if (const std::string problem = DesignWallsProblem(walls); !problem.empty()) {
    // If no conductivity was given, the roughness is the only wall property the user can have set,
    // so the message names that option.
    std::cerr << kPrefix << (request.conductivitySm ? "--conductivity: " : "--roughness: ") << problem << "\n";
    return kExitUsage;
  }
  // Left empty unless --counts was given, which tells ResolveDesignCounts to choose the counts
  // itself.
  std::optional<korvane::AnalysisCounts> givenCounts;
  if (request.analysis.countsGiven) {
    korvane::AnalysisCounts parsed;
    const std::string problem = korvane::ParseAnalysisCounts(request.analysis.counts, parsed);
    if (!problem.empty()) {
      std::cerr << kPrefix << "--counts: " << problem << "\n";
      return kExitUsage;
    }
    givenCounts = parsed;
  }
  // The fast-sweep choice as every command checks it; the design resolves its counts itself (below).
  AnalysisOptions sweepOptions = request.analysis;
  // Hides --counts from the shared check in a copy, since the design applies its own rules to
  // them. Of the resolved options only the fast-sweep choice and its tolerance are used further
  // down.
  sweepOptions.countsGiven = false;
  korvane::RunOptions sweep;
  if (!ResolveRunOptions(sweepOptions, sweep, std::cerr)) return kExitUsage;
  // The order matters for the limits: N cavities lie between N + 1 irises of two faces each, so
  // order 13 makes 2 x 14 = 28 discontinuities, the most that the help text allows for --counts
  // alone.
  std::optional<DesignCounts> counts =
      ResolveDesignCounts(request.analysis.extended, givenCounts, requirements.order, error);
  if (!counts) {
    std::cerr << kPrefix << error << "\n";
    return kExitUsage;
  }
  counts->cornerRadiusMm = request.analysis.cornerRadiusMm;  // synthesis sharp, refinement with the corners
  std::error_code status;
  // An output that does not exist yet is fine, and so is a regular file, which will be replaced. A
  // folder, device or FIFO is refused now rather than after the design has run.
  if (std::filesystem::exists(request.output, status) && !std::filesystem::is_regular_file(request.output, status)) {
    std::cerr << kPrefix << "the output " << request.output << " exists and is not a regular file\n";
    return kExitUsage;
  }
  if (const std::string why = WhyNotAnOutput(request.output); !why.empty()) {
    std::cerr << kPrefix << "the output " << request.output << " " << why << "\n";
    return kExitUsage;
  }
  if (!OutputFolderWritable(request.output)) {
    std::cerr << kPrefix << "the output " << request.output << " cannot be written: its folder does not exist or is "
              << "not writable\n";
    return kExitUsage;
  }

  // Taken before the design and read again after both files are written, so the reported time
  // includes the writing.
  const auto start = std::chrono::steady_clock::now();
  // Has to live until the return: the callback below asks it during the design, and the exit
  // status after an interruption is taken from it.
  InterruptionGuard watch;
  EquirippleSettings settings;
  settings.algorithm = request.algorithm == "subplex" || request.algorithm == "Subplex" ? LocalAlgorithm::kSubplex
                                                                                        : LocalAlgorithm::kBobyqa;
  settings.gridMm = request.gridMm;
  // The progress line rewrites itself with terminal control sequences, which would only clutter a
  // redirected standard error.
  const bool showProgress = !request.analysis.quiet && isatty(STDERR_FILENO) == 1;
  int evaluations = 0;
  auto interrupted = [&] {
    // Counts its own calls, so the progress line appears at 10, 20, 30 and so on. The carriage
    // return and the erase sequence overwrite the line before. The return value tells RunDesign
    // whether to stop.
    ++evaluations;
    if (showProgress && evaluations % 10 == 0)
      std::cerr << "\r\x1b[Koptimising: analysis " << evaluations << std::flush;
    return watch.interrupted();
  };
  DesignRunResult run;
  // An empty optional means no fast sweep; otherwise it carries the tolerance, so one argument
  // holds both the choice and its value.
  const std::optional<double> fastSweepTolerance =
      sweep.fastSweep ? std::optional<double>(sweep.fastSweepTolerance) : std::nullopt;
  const bool designed = RunDesign(requirements, *counts, korvane::RunControl(request.analysis.jobs), settings,
                                  interrupted, run, error, walls, fastSweepTolerance);
  // Erases the last progress line, so that an error message or the report does not begin in the
  // middle of it.
  if (showProgress) std::cerr << "\r\x1b[K" << std::flush;
  if (!designed) {
    std::cerr << kPrefix << error << "\n";
    // Nothing has been written on this path. A run that was interrupted still ends with the
    // signal's status and not with 1, so a script can tell the two apart.
    return watch.interrupted() ? watch.exitStatus() : kExitFailed;
  }
  const DesignOutcome& outcome = run.outcome;

  DesignReportContext context;
  context.guideName = guideName;
  context.outputPath = request.output;
  // Taken from the run's result and not from the counts passed in, so that the report, the command
  // and the file all state the counts the run hands back.
  context.counts = run.counts;
  context.analyseCommand = AnalyseAsDesignedCommand(run.counts, walls.roughnessUm, request.output);
  context.walls = walls;
  context.loss = run.loss;
  context.algorithm = LocalAlgorithmName(settings.algorithm);
  // The file's text is formed from the context, so counts, walls and loss must be filled in before
  // this call. The time is not known yet and is added only for the report.
  const std::string structureText = DesignStructureText(requirements, context, outcome.geometry);
  const ReplacementOutcome written = ReplaceFileWith(request.output, structureText);
  if (!written.written) {
    std::cerr << kPrefix << "cannot write " << request.output << ": "
              << (written.readOnly ? "the file is read-only" : std::strerror(written.error)) << "\n";
    return kExitFailed;
  }
  // The description beside it, with the design's named dimensions (a, t, feed, w0.., l0.., mirror).
  const std::string descriptionPath = DescriptionPathBeside(request.output);
  korvane::CollectingMessageSink describing;
  const std::optional<std::string> description =
      DescribeDesign(outcome.geometry, structureText, std::filesystem::path(request.output).filename().string(),
                     describing);
  // Without a description nothing is attempted, and the default outcome stands in for a failed
  // write. This relies on its written being false, so that the warning below is printed.
  const ReplacementOutcome described =
      description ? ReplaceFileWith(descriptionPath, *description) : ReplacementOutcome{};
  if (!described.written) {
    // The reason has three sources: the messages collected when no description could be formed,
    // the read-only flag, or the system error of the write. The exit status is not affected.
    std::cerr << kPrefix << "warning: the description " << descriptionPath << " was not written: "
              << (!description ? korvane::FirstMessageLine(describing)
                               : (described.readOnly ? "the file is read-only" : std::strerror(described.error)))
              << "\n";
  }
  context.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PrintDesignReport(std::cout, requirements, outcome, context);
  // Also covers a signal that arrived after the optimiser had finished, for instance during the
  // writing: the files are complete, but the status still reports the interruption.
  return outcome.interrupted || watch.interrupted() ? watch.exitStatus() : kExitSuccess;
}

}  // namespace korvane::cli
