#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>

#include "analysis/run_options.h"

#include "analysis/workers.h"

namespace korvane::cli {

// The options that concern an analysis, accepted alike by every command that analyses.
struct AnalysisOptions {
  bool quiet = false;             // no progress display on the terminal
  int jobs = korvane::kAllCores;  // workers of each analysis (--jobs N); all cores without the option
  bool extended = false;          // --extended: the extended analysis
  std::string counts;             // --counts B/K/M as given
  bool countsGiven = false;       // --counts was given (even with an empty text)
  double roughnessUm = 0.0;       // --roughness RMS (µm) of every wall
  bool fastSweep = false;         // --fast-sweep: the points from a fitted model
  double fastSweepTolerance = korvane::kDefaultFastSweepTolerance;  // --fast-sweep-tolerance X
  bool fastSweepToleranceGiven = false;
  bool noSelfCheck = false;  // --no-self-check: no estimate of the run's accuracy after its sweep
  double cornerRadiusMm = 0.0;  // --corner-radius R (mm): the cutter's radius; runs the extended analysis
  int cornerSteps = 0;          // --corner-steps N: steps of each rounded region (0: the default)
};

// Adds the analysis options to a command's parser.
void AddAnalysisOptions(CLI::App& app, AnalysisOptions& options);

// Adds --fast-sweep and --fast-sweep-tolerance to the parser of a command whose sweeps may be fitted.
void AddFastSweepOptions(CLI::App& app, AnalysisOptions& options);

// The core's run options for the parsed options. Returns false after writing the usage error to err
// ("korvane: ..."): --counts without --extended, or counts that are not three whole numbers B/K/M
// within the extended analysis's ceilings with K at least B and M; --fast-sweep-tolerance without
// --fast-sweep, or a tolerance outside 1e-12 .. 0.1.
bool ResolveRunOptions(const AnalysisOptions& options, korvane::RunOptions& run, std::ostream& err);

}  // namespace korvane::cli
