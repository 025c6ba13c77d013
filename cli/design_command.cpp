/*
 * Turns a filter specification from the command line into an optimised structure file and a
 * report. The request and the output's folder are checked first, because the result is written
 * only after the whole optimisation. RunDesignCommand then gives DesignFilter a callback that
 * counts its calls, draws the progress and passes on an interruption. The resulting geometry is
 * formatted, written through WriteText and reported. An interrupted design for which DesignFilter
 * still succeeds takes the same path, so its dimensions are kept and only the exit status differs.
 */
#include "cli/design_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "cli/analysis_options.h"
#include "cli/design_report.h"
#include "cli/interruption.h"
#include "design/design_file.h"
#include "design/filter_analysis.h"
#include "design/filter_design.h"
#include "design/guide_wavelength.h"
#include "design/standard_guides.h"

namespace {

using namespace korvane::design;

constexpr const char* kPrefix = "korvane design: ";
constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kLongestTitle = 98;

// The design counts of the default path: the largest the structure file admits.
constexpr DesignCounts kLargestDefaultCounts{44, 599, 17, false};

// Reads a whole decimal number; false for anything else.
bool ReadNumber(std::string_view text, double& value) {
  // from_chars ignores the locale and accepts neither a leading space nor a plus sign. The text
  // must be used up, so "9.8GHz" fails, and isfinite turns away "inf" and "nan", which from_chars
  // itself accepts.
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

// What the command line gives.
struct DesignRequest {
  std::string guide;
  int order = 0;
  std::string passband;
  double returnLoss = 0.0;
  double irisThickness = 0.0;
  std::string output;
  std::string algorithm = "bobyqa";
  AnalysisOptions analysis;  // --counts B/K/M among them
};

// Reads --counts B/K/M for the default path: each count below the structure file's limit (basis 45,
// kernel 600, modes 18), the kernel at least the basis and the modes.
bool ReadCounts(const std::string& text, DesignCounts& counts, std::string& error) {
  int values[3] = {0, 0, 0};
  std::string_view rest = text;
  for (int i = 0; i < 3; ++i) {
    // The first two parts end at a slash, the third at the end of the text: 44/599/17 gives 44,
    // then 599 out of "599/17", then 17. In "44/599" the second search finds no slash and the text
    // is refused; in "44/599/17/3" the last part is "17/3", which is not used up.
    const std::size_t slash = i < 2 ? rest.find('/') : rest.size();
    const std::string_view part = rest.substr(0, slash);
    // A number too large for an int sets ec and is refused with the malformed ones.
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
    if (slash == std::string_view::npos || part.empty() || ec != std::errc() || ptr != part.data() + part.size() ||
        values[i] < 1) {
      error = "--counts: '" + text + "' is not B/K/M, three positive whole numbers (e.g. 44/599/17)";
      return false;
    }
    rest = i < 2 ? rest.substr(slash + 1) : std::string_view();
  }
  // Assigned before the limits are tested, so counts may be relied on only when the function
  // returns true.
  counts = {values[0], values[1], values[2], false};
  if (counts.basis >= 45 || counts.kernel >= 600 || counts.modes >= 18) {
    error =
        "--counts: " + text + " exceeds the structure file's limits (basis below 45, kernel below 600, modes below 18)";
    return false;
  }
  // For example, 44/40/17 passes the limits above but is refused here, as the kernel count 40 is
  // below the basis count 44.
  if (counts.kernel < counts.basis || counts.kernel < counts.modes) {
    error = "--counts: " + text + ": the kernel count must be at least the basis and the mode counts";
    return false;
  }
  return true;
}

// Checks the request and forms the specification, or says what is wrong.
bool MakeSpecification(const DesignRequest& request, FilterSpecification& specification, std::string& guideName,
                       std::string& error) {
  const std::optional<GuideSize> guide = ParseGuide(request.guide, error);
  if (!guide) {
    error = "--guide: " + error;
    return false;
  }
  // A standard guide keeps the name as typed; one given by its dimensions is called just "guide".
  guideName = FindStandardGuide(request.guide) ? request.guide : "guide";
  specification.guide = *guide;
  specification.order = request.order;
  const std::size_t colon = request.passband.find(':');
  double f1 = 0.0, f2 = 0.0;
  // The missing colon is tested first, because npos + 1 wraps to 0 and the second part would then
  // be the whole text. "9.8:10.2" splits into 9.8 and 10.2; a further colon stays in the second
  // part, where ReadNumber refuses it.
  if (colon == std::string::npos || !ReadNumber(std::string_view(request.passband).substr(0, colon), f1) ||
      !ReadNumber(std::string_view(request.passband).substr(colon + 1), f2) || !(f1 > 0.0 && f1 < f2)) {
    error = "--passband: '" + request.passband + "' is not F1:F2 in GHz with 0 < F1 < F2 (e.g. 9.8:10.2)";
    return false;
  }
  specification.lowerEdgeHz = f1 * 1e9;
  specification.upperEdgeHz = f2 * 1e9;
  // The cut-off of the guide's first mode, c / (2 x width), with c in mm times GHz so that a width
  // in mm gives GHz. A width of 22.86 mm gives about 6.557 GHz, so the passband must lie above
  // about 6.885 and below about 13.114 GHz. The upper bound is twice the cut-off, where the second
  // mode along the width begins.
  const double cutoffGhz = 299.792458 / (2.0 * guide->widthMm);
  if (f1 <= cutoffGhz * 1.05 || f2 >= cutoffGhz * 2.0) {
    // substr cuts the digits rather than rounding them: the limits for 22.86 mm read 6.8849 and
    // 13.114.
    error = "--passband: " + request.passband + " GHz is not within the single-mode band of this guide (" +
            std::to_string(cutoffGhz * 1.05).substr(0, 6) + " to " + std::to_string(cutoffGhz * 2.0).substr(0, 6) +
            " GHz: above its cut-off by 5 %, below the cut-off of its second mode)";
    return false;
  }
  specification.returnLossDb = request.returnLoss;
  specification.irisThicknessMm = request.irisThickness;
  // Written as a negation so that a thickness that is not a number is refused too. The parser has
  // already required a value above 0.
  if (!(request.irisThickness < guide->widthMm)) {
    error = "--iris-thickness: " + std::to_string(request.irisThickness) + " mm is not below the guide width";
    return false;
  }
  return true;
}

// The command that analyses the written file as designed.
std::string AnalyseCommand(const DesignCounts& counts, const std::string& output) {
  std::string command = "korvane ";
  if (counts.extended) command += "--extended ";
  const std::string name = std::filesystem::path(output).filename().string();
  const std::string prefix = "Analyse as designed: ";
  // The prefix takes 21 characters and "korvane " 8, so a file name of up to 69 fits within 98. A
  // longer one is replaced by a placeholder, since a name cut short would make a command that does
  // not work. Sizes are in bytes, so an accented letter in UTF-8 counts more than once.
  if (prefix.size() + command.size() + name.size() > static_cast<std::size_t>(kLongestTitle)) {
    return command + "THIS_FILE.iv";
  }
  return command + name;
}

// Writes text to path whole or not at all: into a file beside it, then renamed over it.
bool WriteText(const std::string& path, const std::string& text) {
  // Placed in the same folder, so the rename stays within one file system and replaces an earlier
  // file in a single step.
  const std::string part = path + ".part";
  std::ofstream file(part, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer and marks the stream as failed if that does not work. Testing the
  // stream only afterwards lets a full disk be noticed before the rename replaces an existing
  // file.
  file.close();
  std::error_code error;
  if (file) std::filesystem::rename(part, path, error);
  if (!file || error) {
    std::filesystem::remove(part, error);
    return false;
  }
  return true;
}

// The folder the output goes into must exist and be writable: checked before the design runs.
bool OutputFolderWritable(const std::string& output) {
  std::filesystem::path folder = std::filesystem::path(output).parent_path();
  // A bare name such as out.iv has an empty parent path, which stands for the current folder.
  if (folder.empty()) folder = ".";
  std::error_code error;
  // Only an early answer: the folder can change while the design runs, so the result of WriteText
  // is still tested at the end.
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
      ->check(CLI::Range(6.0, 60.0));
  app.add_option("--iris-thickness", request.irisThickness, "Thickness of every iris (mm), above 0")
      ->required()
      ->check(CLI::PositiveNumber);
  app.add_option("-o,--output", request.output, "Structure file to write (OUT.iv)")->required();
  app.add_option("--algorithm", request.algorithm, "Optimiser: bobyqa (default) or subplex")
      ->check(CLI::IsMember({"bobyqa", "subplex"}, CLI::ignore_case));
  AddAnalysisOptions(app, request.analysis);
  app.footer(
      "The design is analysed at the largest counts the structure file admits (44/599/17) unless --counts\n"
      "gives others; the file's 28 discontinuities admit orders up to 13. The report goes to standard output.\n"
      "Exit status: 0 written, 1 the design failed (nothing written), 2 usage error,\n"
      "130 interrupted by Ctrl-C (143 by SIGTERM): the best dimensions so far were written.");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return kExitSuccess;
  } catch (const CLI::ParseError& error) {
    std::cerr << kPrefix << error.what() << "\n" << kPrefix << "run 'korvane design --help' for the usage\n";
    return kExitUsage;
  }

  FilterSpecification specification;
  std::string guideName, error;
  if (!MakeSpecification(request, specification, guideName, error)) {
    std::cerr << kPrefix << error << "\n";
    return kExitUsage;
  }
  DesignCounts counts = kLargestDefaultCounts;
  if (request.analysis.extended) {
    std::cerr << kPrefix << "--extended: designs are analysed on the default path here; give --counts within the "
                            "structure file's limits\n";
    return kExitUsage;
  }
  if (request.analysis.countsGiven && !ReadCounts(request.analysis.counts, counts, error)) {
    std::cerr << kPrefix << error << "\n";
    return kExitUsage;
  }
  // Each of the order + 1 irises counts as two discontinuities: order 13 needs 28 and passes,
  // order 14 needs 30 and is refused. The parser alone would admit orders up to 20.
  if (!counts.extended && 2 * (specification.order + 1) >= 29) {
    std::cerr << kPrefix << "an order of " << specification.order << " needs " << 2 * (specification.order + 1)
              << " discontinuities; the structure file admits 28 (orders up to 13)\n";
    return kExitUsage;
  }
  std::error_code status;
  // The final rename would put an ordinary file in the place of a device or pipe, and would fail
  // on a folder after the whole design had run.
  if (std::filesystem::exists(request.output, status) && !std::filesystem::is_regular_file(request.output, status)) {
    std::cerr << kPrefix << "the output " << request.output << " exists and is not a regular file\n";
    return kExitUsage;
  }
  if (!OutputFolderWritable(request.output)) {
    std::cerr << kPrefix << "the output " << request.output << " cannot be written: its folder does not exist or is "
              << "not writable\n";
    return kExitUsage;
  }

  const auto start = std::chrono::steady_clock::now();
  // Asked by the callback during the design and again for the exit status, so it has to live until
  // the function returns.
  InterruptionGuard watch;
  const FilterAnalyser analyser(counts);
  EquirippleSettings settings;
  settings.algorithm = request.algorithm == "subplex" || request.algorithm == "Subplex" ? LocalAlgorithm::kSubplex
                                                                                        : LocalAlgorithm::kBobyqa;
  const bool showProgress = !request.analysis.quiet && isatty(STDERR_FILENO) == 1;
  int evaluations = 0;
  // Handed to DesignFilter as its test for stopping. The count goes up at each call, and the
  // progress line is redrawn at every tenth.
  auto interrupted = [&] {
    ++evaluations;
    if (showProgress && evaluations % 10 == 0)
      std::cerr << "\r\x1b[Koptimising: analysis " << evaluations << std::flush;
    return watch.interrupted();
  };
  DesignOutcome outcome;
  const bool designed = DesignFilter(specification, analyser.AirPermittivity(), analyser.AsResponseFunction(), settings,
                                     interrupted, outcome, error);
  if (showProgress) std::cerr << "\r\x1b[K" << std::flush;
  // Nothing has been written at this point. A failure with a signal pending ends with the signal's
  // status instead of 1, so a calling script can tell the two apart.
  if (!designed) {
    std::cerr << kPrefix << error << "\n";
    return watch.interrupted() ? watch.exitStatus() : kExitFailed;
  }

  // Filled before DesignTitles, which takes the context as input. The seconds are added only after
  // the file is written, so they are not yet set when the titles are formed.
  DesignReportContext context;
  context.guideName = guideName;
  context.outputPath = request.output;
  context.counts = counts;
  context.analyseCommand = AnalyseCommand(counts, request.output);
  context.algorithm = LocalAlgorithmName(settings.algorithm);
  DesignFileSettings file;
  DesignTitles(specification, context, file.title);
  file.counts = counts;
  const DesignSweep sweep = DesignFileSweep(specification);
  file.sweepStartHz = sweep.startHz;
  file.sweepStopHz = sweep.stopHz;
  file.intervalCount = sweep.intervalCount;
  if (!WriteText(request.output, FormatFilterStructure(outcome.geometry, file))) {
    std::cerr << kPrefix << "cannot write " << request.output << "\n";
    return kExitFailed;
  }
  // Taken after the write, so the time covers the design, the formatting and the file.
  context.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  PrintDesignReport(std::cout, specification, outcome, context);
  // Either flag is enough: a signal can arrive after DesignFilter's last test, during the writing
  // or the report, when the outcome does not know of it.
  return outcome.interrupted || watch.interrupted() ? watch.exitStatus() : kExitSuccess;
}
