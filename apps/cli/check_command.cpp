/*
 * Diagnoses structure files one by one and prints the findings to standard output, with an
 * accuracy estimate for files that gave no message. Usage errors go to standard error and end the
 * command before the first file is read for diagnosis. One flag gathers the result over all files,
 * so a file with findings does not keep the next from being checked.
 */
#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/analysis_options.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "runs/accuracy_check.h"
#include "runs/structure_check.h"

namespace korvane::cli {

namespace {

constexpr const char* kUsagePrefix = "korvane check: ";

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  CLI::App app{
      "Checks structure files (*.iv) without analysing them: reads each, checks its counts and values,\n"
      "prepares it and characterises its junctions as an analysis would, and prints its warnings and\n"
      "messages to standard output, or \"FILE: no problems found\". Nothing is written. The analysis\n"
      "options choose the analysis it is checked for (--extended: the extended analysis's limits).\n"
      "Then its self-check: the file's sweep, and a few sensitive frequencies again with the extended\n"
      "analysis and at higher counts, estimate how far the file's counts and --extended are from\n"
      "converged (\"FILE: self-check: ...\"; --no-self-check leaves it out).",
      "korvane check"};
  std::vector<std::string> files;
  app.add_option("files", files, "Structure files to check");
  AnalysisOptions analysis;
  AddAnalysisOptions(app, analysis);
  app.footer("Exit status: 0 no file has a warning or a message, 1 some file has, 2 usage error (nothing is checked).");
  // Any status of 0 or more ends the command here, 0 included; a negative one means carry on.
  if (const int status = ParseCommandArguments(app, argc, argv, kUsagePrefix, "check"); status >= 0) return status;
  if (files.empty()) {
    std::cerr << kUsagePrefix << "no structure file given\n"
              << kUsagePrefix << "run 'korvane check --help' for the usage\n";
    return kExitUsage;
  }
  korvane::DiagnosisOptions options;
  // Asks for the junctions to be characterised as well, which the warning pass of a batch does not
  // request.
  options.characterise = true;
  options.jobs = analysis.jobs;
  // Options and paths are both settled before the loop, so a usage error leaves no partial report.
  if (!ResolveRunOptions(analysis, options.run, std::cerr)) return kExitUsage;
  if (!CheckInputPaths(files, kUsagePrefix, std::cerr)) return kExitUsage;
  bool allClean = true;
  for (const std::string& file : files) {
    const korvane::StructureDiagnosis diagnosis = korvane::DiagnoseStructureFile(file, options);
    std::cout << korvane::DiagnosisLines(file, diagnosis);
    // The self-check sweeps the file's points once to find where to look; it changes no exit status.
    if (diagnosis.messages.empty() && options.run.selfCheck) {
      // An empty result prints no line.
      if (const std::optional<korvane::SelfCheck> check =
              korvane::CheckAccuracyOfFile(file, options.run, options.jobs)) {
        std::cout << korvane::AccuracyCheckLine(file, *check);
      }
    }
    // Warnings count here as much as messages, though only messages suppress the self-check above.
    if (!diagnosis.warnings.empty() || !diagnosis.messages.empty()) allClean = false;
  }
  std::cout << std::flush;
  return allClean ? kExitSuccess : kExitAnalysisFailed;
}

}  // namespace korvane::cli
