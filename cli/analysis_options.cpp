#include "cli/analysis_options.h"

void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options) {
  app.add_flag("-q,--quiet", options.quiet, "No progress display on the terminal");
}
