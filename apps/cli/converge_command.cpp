/*
 * Studies how the response of each structure file settles as the analysis counts grow, and prints
 * a table and a recommendation per file. RunConvergeCommand refuses bad arguments and then hands
 * the files one by one to StudyFile. That reads the structure and runs the study, which calls back
 * into PrintRow for its rows, and PrintRecommendation closes the table. Tables go to standard
 * output and refusals to standard error, so the results can be redirected alone.
 */
#include "cli/converge_command.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "base/message_box.h"
#include "base/number_text.h"
#include "cli/analysis_options.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "cli/warning_sink.h"
#include "converge/convergence_study.h"
#include "model/structure.h"

namespace korvane::cli {

namespace {

// Right-aligns text in a column: "16" at width 6 gets four spaces before it. Text that fills the
// width or exceeds it is never cut; it gets one space after it instead, so the row shifts but two
// values do not run together.
std::string Padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text + " " : std::string(width - text.size(), ' ') + text;
}

// One number when the lowest kernel count equals the step's own, else the range: 300 and 450 give
// "300-450".
std::string KernelText(const korvane::StepResponse& step) {
  return step.kernelLow == step.counts.kernel
             ? std::to_string(step.kernelLow)
             : std::to_string(step.kernelLow) + "-" + std::to_string(step.counts.kernel);
}

void PrintHeader(std::ostream& out) {
  out << Padded("basis", 6) << Padded("kernel", 10) << Padded("modes", 6) << Padded("|S11| dB", 11)
      << Padded("|S21| dB", 11) << Padded("band dB", 10) << Padded("lower MHz", 11) << Padded("upper MHz", 11)
      << Padded("-3 dB band (GHz)", 22) << Padded("time s", 8) << "\n";
}

// A null change marks a row with no earlier step to compare against; its five change columns then
// hold "-". The column widths here repeat those of PrintHeader and have to be changed together
// with them.
void PrintRow(std::ostream& out, const korvane::StepResponse& step, const korvane::StepChange* change) {
  out << Padded(std::to_string(step.counts.basis), 6) << Padded(KernelText(step), 10)
      << Padded(std::to_string(step.counts.modes), 6);
  if (change == nullptr) {
    out << Padded("-", 11) << Padded("-", 11) << Padded("-", 10) << Padded("-", 11) << Padded("-", 11);
  } else {
    // The edge shifts have a meaning only when change->edges is set, so they are replaced by "-"
    // otherwise, while the three dB changes are printed in either case.
    out << Padded(korvane::ReportNumberText(change->s11Db, 5), 11)
        << Padded(korvane::ReportNumberText(change->s21Db, 5), 11)
        << Padded(korvane::ReportNumberText(change->passBandS21Db, 5), 10)
        << Padded(change->edges ? korvane::ReportNumberText(change->lowerEdgeMHz, 4) : "-", 11)
        << Padded(change->edges ? korvane::ReportNumberText(change->upperEdgeMHz, 4) : "-", 11);
  }
  const std::string band = step.band.found ? korvane::ReportNumberText(step.band.lowerGHz, 5) + " - " +
                                                 korvane::ReportNumberText(step.band.upperGHz, 5)
                                           : std::string("none");
  // The flush shows the row at once even when the output is a pipe or a file, instead of holding
  // it back while the next step is analysed.
  out << Padded(band, 22) << Padded(korvane::ReportNumberText(step.seconds, 2), 8) << "\n" << std::flush;
}

void PrintRecommendation(std::ostream& out, const korvane::ConvergenceStudy& study,
                         const korvane::ConvergenceTolerance& tolerance) {
  const std::string limits =
      korvane::QuotedNumberText(tolerance.db, 4) + " dB and " + korvane::QuotedNumberText(tolerance.mhz, 4) + " MHz";
  // A negative index means that no step qualified. The last step is then named as the best
  // available, which needs a study with at least one step.
  if (study.recommended < 0) {
    const korvane::StepResponse& top = study.steps.back();
    out << "No step of the ladder stays within " << limits << ". The largest counts, --extended --counts "
        << korvane::AnalysisCountsText(top.counts) << ", are the closest to the converged response.\n";
    return;
  }
  const korvane::StepResponse& step = study.steps[static_cast<std::size_t>(study.recommended)];
  // Reads one past the recommended step, so the recommended index must never be that of the last
  // step. A step is recommended because the one after it changes little, and the last has none
  // after it.
  const korvane::StepResponse& next = study.steps[static_cast<std::size_t>(study.recommended) + 1];
  out << "Recommended: --extended --counts " << korvane::AnalysisCountsText(step.counts) << " (the step to "
      << next.counts.basis << " basis functions and " << next.counts.modes << " modes changes nothing by more than "
      << limits << ")";
  const korvane::LadderRung defaults = korvane::kConvergenceLadder[korvane::kDefaultRung];
  // The defaults cover the recommendation only if both counts are at least as large. With defaults
  // of 100 and 32, a step of 64 and 24 adds the sentence, but one of 64 and 40 does not. The
  // kernel count is left out of the comparison.
  if (step.counts.basis <= defaults.basis && step.counts.modes <= defaults.modes) {
    out << "; --extended alone, with its defaults of " << defaults.basis << " basis functions and " << defaults.modes
        << " modes, is at least as accurate";
  }
  out << ".\n";
}

// Runs the study of one structure file; returns true when it recommended counts.
bool StudyFile(const std::string& path, const korvane::ConvergenceTolerance& tolerance, int jobs, bool& failed) {
  CommandLineSink sink(path, std::cerr);
  korvane::StructureDescription structure;
  // Returning false alone means that no counts were recommended; failed is set as well when the
  // file could not be read or analysed. It is only ever set here, never cleared, so it carries
  // over from file to file.
  if (!korvane::ReadStructureFile(path, structure, sink)) {
    failed = true;
    return false;
  }
  // A sweep of n intervals has n + 1 points, both ends included: 200 intervals are announced as
  // 201 points.
  std::cout << path << ": convergence of the extended analysis, " << (structure.intervalCount + 1)
            << " points; each change is the largest against the counts of the line before (|S11| where it is above "
            << korvane::kReflectionFloorDb << " dB)\n";
  PrintHeader(std::cout);
  // Each row as soon as its rung is analysed: the larger rungs take the most time.
  const std::optional<korvane::ConvergenceStudy> study = korvane::RunConvergenceStudy(
      structure, tolerance, korvane::RunControl(jobs), sink,
      [](const korvane::StepResponse& step, const korvane::StepChange* change) { PrintRow(std::cout, step, change); });
  // Rows already printed stay on standard output when the study fails; only the recommendation is
  // missing.
  if (!study) {
    failed = true;
    return false;
  }
  PrintRecommendation(std::cout, *study, tolerance);
  return study->recommended >= 0;
}

}  // namespace

int RunConvergeCommand(int argc, char** argv) {
  CLI::App app{
      "Analyses each structure file with the extended analysis at a ladder of counts (basis functions 16 to 200,\n"
      "modes 8 to 48, the kernel count of every junction by the per-junction rule) and prints, per step, the\n"
      "largest change of |S11| and |S21| over the sweep, of |S21| in the -3 dB pass band and of the -3 dB band\n"
      "edges against the step before; then the smallest counts whose next step changes nothing beyond the\n"
      "tolerances. This answers \"which counts should I use?\". Nothing is written beside the structure file.",
      "korvane converge"};
  std::vector<std::string> files;
  korvane::ConvergenceTolerance tolerance;
  app.add_option("files", files, "Structure files to study, one after another")->required();
  app.add_option("--tolerance-db", tolerance.db, "Largest change of |S11| and |S21| (dB) that counts as converged")
      ->capture_default_str()
      ->check(FiniteNumber())
      ->check(CLI::PositiveNumber);
  app.add_option("--tolerance-mhz", tolerance.mhz, "Largest change of a -3 dB band edge (MHz) that counts as converged")
      ->capture_default_str()
      ->check(FiniteNumber())
      ->check(CLI::PositiveNumber);
  AnalysisOptions analysis;
  // Adds the options shared with the other commands, including some that make no sense for this
  // study. Those still parse, and are therefore refused one by one after parsing.
  AddAnalysisOptions(app, analysis);
  app.footer(
      "The study always runs the extended analysis: --extended changes nothing, and --counts is refused (the\n"
      "ladder chooses the counts).\n"
      "Exit status: 0 every study recommended counts, 1 a study found no converged step or could not analyse its\n"
      "file, 2 usage error.");
  if (const int status = ParseCommandArguments(app, argc, argv, "korvane: ", "converge"); status >= 0) return status;
  if (analysis.countsGiven) {
    std::cerr << "korvane: converge chooses its own counts: --counts cannot be given\n";
    return kExitUsage;
  }
  if (analysis.cornerRadiusMm > 0.0 || analysis.cornerSteps > 0) {
    std::cerr << "korvane: converge studies the sharp-corner structure: --corner-radius and --corner-steps "
                 "cannot be given\n";
    return kExitUsage;
  }
  // A device or a FIFO would be read without end or block: regular files only, as for the analysis.
  if (!CheckInputPaths(files, "korvane: converge: ", std::cerr)) return kExitUsage;
  bool allRecommended = true;
  bool failed = false;
  for (const std::string& file : files) {
    // A file that fails does not end the loop: the remaining files are still studied, and the exit
    // status reports the failure at the end.
    if (!StudyFile(file, tolerance, analysis.jobs, failed)) allRecommended = false;
  }
  return allRecommended && !failed ? kExitSuccess : kExitAnalysisFailed;
}

}  // namespace korvane::cli
