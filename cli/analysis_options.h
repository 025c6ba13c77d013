#pragma once

#include <CLI/CLI.hpp>

// The options that concern an analysis, accepted alike by every command that analyses.
struct AnalysisOptions {
  bool quiet = false;  // no progress display on the terminal
};

// Adds the analysis options to a command's parser.
void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options);
