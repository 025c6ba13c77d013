#pragma once

#include <CLI/CLI.hpp>
#include <iosfwd>
#include <string>
#include <vector>

#include "runs/analysis_job.h"
#include "analysis/two_port_response.h"
#include "plot/page_data.h"
#include "plot/page_format.h"

namespace korvane::cli {

// The options that ask for pictures of the response: accepted after an analysis (--plot, --plot-file)
// and by the plot command (-o).
struct PlotOptions {
  bool plot = false;         // --plot: NAME.svg beside each input
  std::string file;          // --plot-file (or -o): this path, of the format its extension names
  std::string sizeText;      // --plot-size WxH as given
  std::string overlay;       // --overlay: a 2-port drawn over the response
  bool unwrapPhase = false;  // --unwrap-phase
  double cornerRadiusMm = 0.0;  // the structure's corners drawn as milled (the analysis's --corner-radius)
  std::vector<double> markers;  // --marker F (GHz), repeatable
  std::string goalsPath;        // --goals G.toml: its goals drawn as limit lines and judged
  std::vector<korvane::Goal> goals;  // read by CheckPlotOptions
  korvane::PageSize size;    // worked out by CheckPlotOptions
  bool wanted() const { return plot || !file.empty(); }
};

// Adds --plot, --plot-file, --plot-size, --overlay, --unwrap-phase, --marker and --goals to the analysing tool's parser.
void AddAnalysisPlotOptions(CLI::App& app, PlotOptions& options);

// Adds -o, --plot-size, --overlay, --unwrap-phase, --marker and --goals to the plot command's parser.
void AddPlotCommandOptions(CLI::App& app, PlotOptions& options);

// Checks the options against inputCount inputs: a known extension, a valid size, a file only for a single
// input, size and overlay only with a plot (when requirePlot). Reports a usage error on err and returns
// false.
bool CheckPlotOptions(PlotOptions& options, std::size_t inputCount, bool requirePlot, std::ostream& err);

// The choices of the page the options ask for.
korvane::PageOptions PageOptionsOf(const PlotOptions& options);

// The picture of the analysis of the structure file at path: the --plot-file path, else the path with its
// last three characters (".iv") replaced by ".svg", as the results file is named.
std::string AnalysisPlotPath(const PlotOptions& options, const std::string& path);

// The picture of the results file at path: the -o path, else the path with its last three characters
// ("spv") replaced by "svg".
std::string ResultsPlotPath(const PlotOptions& options, const std::string& path);

// Draws the page of one finished analysis from its output files (and the structure file and overlay) and
// writes it; twoPort, the sweep's points when the analysis computed the full 2-port (else empty), adds
// |S22| as its Touchstone file holds it. Problems are shown as message boxes with the caption "KORVANE";
// returns true when the page was written.
bool WriteAnalysisPlot(const PlotOptions& options, const std::string& structurePath,
                       const korvane::OutputNames& outputs, const korvane::TwoPortResponse& twoPort = {});

}  // namespace korvane::cli
