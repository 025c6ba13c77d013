/*
 * Checks the picture paths of the whole run before drawing anything, then draws the pages one by
 * one. The first pass compares each results file with its own picture, and the second compares
 * each picture with the files read for all the pages. After that, a failure affects its own page
 * only: it is reported on standard error and raises the exit status to 1, and the loop goes on.
 */
#include "cli/plot_command.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/plot_options.h"
#include "base/file_identity.h"
#include "cli/safe_paths.h"
#include "formats/results_plausibility.h"
#include "plot/page_data.h"
#include "plot/page_file.h"
#include "plot/plot_application.h"

namespace korvane::cli {

namespace {

constexpr const char* kPrefix = "korvane: ";

}  // namespace

int RunPlotCommand(int argc, char** argv) {
  CLI::App app{
      "Draws the response page (|S11|, |S21|, phase, group delay, pass band, structure) of results that exist:\n"
      "the results file NAME.spv, and NAME.gdv, NAME.s2p and NAME.iv beside it where they exist.",
      "korvane plot"};
  std::vector<std::string> results;
  PlotOptions options;
  app.add_option("results", results, "Results files (*.spv) to draw")->required();
  AddPlotCommandOptions(app, options);
  app.footer(
      "Each page is written beside its results file as NAME.svg unless -o names another file.\n"
      "Exit status: 0 every page written, 1 a page not written or a file beside it unusable (the page is\n"
      "then drawn without it), 2 usage error.");
  // A negative status means that the arguments were parsed and the run goes on.
  if (const int status = ParseCommandArguments(app, argc, argv, kPrefix, "plot"); status >= 0) return status;
  // Besides checking, this fills options.size and options.goals, which the drawing below uses;
  // false because this command draws without being asked by --plot.
  if (!CheckPlotOptions(options, results.size(), false, std::cerr)) return kExitUsage;
  for (const std::string& path : results) {
    // ResultsPlotPath subtracts 3 from the length, which would wrap around for a shorter path, and
    // a path of exactly 3 would leave no name before "svg".
    if (path.size() <= 3) {
      std::cerr << kPrefix << "the results file path '" << path
                << "' is too short: the picture is named by replacing its last three characters\n";
      return kExitUsage;
    }
    const std::string picture = ResultsPlotPath(options, path);
    // Given NAME.svg as the results file, the picture gets the same name and the page would
    // replace its own source.
    if (korvane::SameFile(picture, path)) {
      std::cerr << kPrefix << "the picture " << picture << " would overwrite its results file " << path << "\n";
      return kExitUsage;
    }
    if (!CheckOutputPaths({picture}, kPrefix, std::cerr)) return kExitUsage;
  }
  // No picture may be a file another page is drawn from.
  for (const std::string& path : results) {
    const std::string picture = ResultsPlotPath(options, path);
    for (const std::string& source : results) {
      const korvane::SourcePaths paths = korvane::SiblingPaths(source);
      for (const std::string& read : {paths.results, paths.groupDelay, paths.twoPort, paths.structure, options.overlay}) {
        if (!read.empty() && korvane::SameFile(picture, read)) {
          std::cerr << kPrefix << "the picture " << picture << " would overwrite an input or another output: " << read
                    << "\n";
          return kExitUsage;
        }
      }
    }
  }

  int status = kExitSuccess;
  for (const std::string& path : results) {
    korvane::SourcePaths paths = korvane::SiblingPaths(path);
    paths.overlay = options.overlay;
    paths.cornerRadiusMm = options.cornerRadiusMm;
    korvane::PageSources sources;
    std::vector<std::string> problems;
    const bool loaded = korvane::LoadPageSources(paths, sources, problems);
    for (const std::string& problem : problems) std::cerr << kPrefix << problem << "\n";
    // A problem with a file beside the results gives status 1 even when the page can still be
    // drawn without it; the warnings below leave the status alone.
    if (!problems.empty()) status = kExitAnalysisFailed;
    if (!loaded) continue;
    for (const std::string& warning : korvane::ResultsTableWarnings(sources.results)) {
      std::cerr << kPrefix << "warning: " << path << ": " << warning << "\n";
    }
    korvane::EnsurePlotApplication();
    const std::string output = ResultsPlotPath(options, path);
    std::string problem;
    const korvane::PageData page = korvane::BuildPageData(sources, PageOptionsOf(options));
    if (!korvane::WritePageFile(page, output, *korvane::PageFormatOfPath(output), options.size, problem)) {
      // Line breaks become spaces, so that each problem stays on one line behind the prefix.
      for (char& c : problem) {
        if (c == '\n') c = ' ';
      }
      std::cerr << kPrefix << problem << "\n";
      status = kExitAnalysisFailed;
    }
  }
  return status;
}

}  // namespace korvane::cli
