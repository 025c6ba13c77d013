#include "cli/check_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "cli/structure_diagnostics.h"
#include "base/message_box.h"

namespace {

constexpr const char* kUsagePrefix = "korvane check: ";

// Prints what was found in one file; returns whether it has no problem.
bool PrintDiagnosis(const std::string& file, const StructureDiagnosis& diagnosis, std::ostream& out) {
  for (const korvane::StructureWarning& warning : diagnosis.warnings) out << WarningLine(file, warning);
  for (const korvane::Message& message : diagnosis.messages) {
    out << file << ": ";
    korvane::WriteMessageBoxLine(out, message.text, message.caption);
    out << NoteLine(file, message);
  }
  const bool clean = diagnosis.warnings.empty() && diagnosis.messages.empty();
  if (clean) out << file << ": no problems found\n";
  return clean;
}

}  // namespace

int RunCheckCommand(int argc, char** argv) {
  CLI::App app{
      "Checks structure files (*.iv) without analysing them: reads each, checks its counts and values,\n"
      "prepares it and characterises its junctions as an analysis would, and prints its warnings and\n"
      "messages to standard output, or \"FILE: no problems found\". Nothing is written.",
      "korvane check"};
  std::vector<std::string> files;
  app.add_option("files", files, "Structure files to check");
  app.footer("Exit status: 0 no file has a warning or a message, 1 some file has, 2 usage error (nothing is checked).");
  if (const int status = ParseCommandArguments(app, argc, argv, kUsagePrefix, "check"); status >= 0) return status;
  if (files.empty()) {
    std::cerr << kUsagePrefix << "no structure file given\n"
              << kUsagePrefix << "run 'korvane check --help' for the usage\n";
    return kExitUsage;
  }
  if (!CheckInputPaths(files, kUsagePrefix, std::cerr)) return kExitUsage;
  bool allClean = true;
  for (const std::string& file : files) {
    if (!PrintDiagnosis(file, DiagnoseStructureFile(file, true), std::cout)) allClean = false;
  }
  std::cout << std::flush;
  return allClean ? kExitSuccess : kExitAnalysisFailed;
}
