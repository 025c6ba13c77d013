/*
 * Binds -q and -j straight to the caller's options, which must therefore live until the parser has
 * run.
 */
#include "cli/analysis_options.h"

void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options) {
  app.add_flag("-q,--quiet", options.quiet, "No progress display on the terminal");
  app.add_option("-j,--jobs", options.jobs,
                 "Workers of each analysis (default: every core the process may use; 1: one thread)")
      ->check(CLI::Range(1, korvane::kMaxJobs))
      ->type_name("N");
}
