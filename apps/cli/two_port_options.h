#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "runs/two_port_job.h"

namespace korvane::cli {

// The options that ask for the full 2-port of each analysis.
struct TwoPortOptions {
  bool touchstone = false;  // --touchstone: NAME.s2p beside each input
  std::string s2pPath;      // --s2p: the Touchstone file of the single input
  bool csv = false;         // --csv: NAME.csv beside each input
  std::string csvPath;      // --csv-file: the table of the single input
};

// Adds --touchstone, --s2p, --csv and --csv-file to the analysing tool's parser.
void AddTwoPortOptions(CLI::App& app, TwoPortOptions& options);

// Names the 2-port outputs of every input (none when the options ask for none) and checks them: a
// path option only with a single input, no output equal to an input, to a results or group-delay
// file, to one of otherOutputs (the files other options write, such as pictures) or to another
// 2-port output. Reports a usage error on err and returns false.
bool PlanTwoPortOutputs(const TwoPortOptions& options, const std::vector<std::string>& inputs,
                        const std::vector<korvane::OutputNames>& outputs, const std::vector<std::string>& otherOutputs,
                        std::vector<korvane::TwoPortOutputs>& planned, std::ostream& err);

}  // namespace korvane::cli
