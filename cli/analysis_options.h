#pragma once

#include <CLI/CLI.hpp>

#include "analysis/workers.h"

// The options that concern an analysis, accepted alike by every command that analyses.
struct AnalysisOptions {
  bool quiet = false;             // no progress display on the terminal
  int jobs = korvane::kAllCores;  // workers of each analysis (--jobs N); all cores without the option
};

// Adds the analysis options to a command's parser.
void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options);
