#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "analysis/run_options.h"
#include "cli/plot_options.h"
#include "cli/two_port_options.h"

namespace korvane::cli {

// What the command line asks of one run of the tool.
struct BatchRequest {
  std::vector<std::string> structureFiles;
  std::string resultsOverride;                // --spv: results file of the single input
  std::string groupDelayOverride;             // --gdv: group-delay file of the single input
  bool quiet = false;                         // no progress display
  bool strict = false;                        // --strict: any warning exits 1 before anything is written
  int jobs = korvane::kAllCores;              // --jobs: workers of each analysis
  korvane::RunOptions run;                    // default path or extended analysis (--extended, --counts)
  PlotOptions plot;                           // pictures of the responses
  std::vector<korvane::OutputNames> outputs;  // worked out by ParseBatchRequest, one per structure file

  // The full 2-port as a Touchstone file or a table, and its outputs worked out by ParseBatchRequest.
  TwoPortOptions twoPort;
  std::vector<korvane::TwoPortOutputs> twoPortOutputs;
};

// Exit statuses of the tool.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitAnalysisFailed = 1;
inline constexpr int kExitUsage = 2;
// After an interruption by SIGINT or SIGTERM the tool exits 128 + the signal's number (130, 143).

// Parses and checks the arguments and names the outputs. Returns -1 when the batch is to run, else the exit status
// (help, version and usage errors print to out or err themselves).
int ParseBatchRequest(int argc, char** argv, BatchRequest& request, std::ostream& out, std::ostream& err);

// Analyses every structure file of the request in turn. The warnings of every file come first;
// messages of the analysis (each with its note) follow on standard error, and on a terminal (unless
// quiet) the progress display and a line for each complete file. SIGINT or SIGTERM stops the sweep
// at the next point, keeps the points written and their group delay, and ends the batch.
int RunBatch(const BatchRequest& request);

}  // namespace korvane::cli
