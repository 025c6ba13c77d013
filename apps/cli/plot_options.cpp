/*
 * Carries the picture options from the command line to the page, for the analysis and for the plot
 * command. The Add functions bind parser options to the fields of one PlotOptions,
 * CheckPlotOptions validates them and fills in the size and the goals, and the path functions and
 * PageOptionsOf read the result. CheckPlotOptions therefore has to run after parsing and before
 * the first page. WriteAnalysisPlot draws the page of a finished analysis and reports by message
 * box, not on an error stream.
 */
#include "cli/plot_options.h"

#include "model/structure_source.h"

#include <cmath>
#include <ostream>
#include <utility>

#include "base/message_box.h"
#include "goals/goals_reader.h"
#include "plot/page_data.h"
#include "plot/page_file.h"
#include "plot/plot_application.h"
#include "formats/touchstone_writer.h"

namespace korvane::cli {

namespace {

constexpr const char* kUsagePrefix = "korvane: ";
constexpr const char* kSizeHelp = "Size of the picture in pixels, WxH (default 1600x1200; SVG and PDF keep its aspect)";
constexpr const char* kOverlayHelp = "A Touchstone 2-port (.s2p) to draw over the response";
constexpr const char* kUnwrapHelp = "Draw the phase of S21 unwrapped";
constexpr const char* kMarkerHelp =
    "A marker at F GHz on every chart, with the value of every trace there in a table (repeatable)";

// The parser keeps references to these fields, so options must stay alive and in place until the
// arguments are parsed.
void AddSharedOptions(CLI::App& app, PlotOptions& options) {
  app.add_option("--plot-size", options.sizeText, kSizeHelp);
  app.add_option("--overlay", options.overlay, kOverlayHelp);
  app.add_flag("--unwrap-phase", options.unwrapPhase, kUnwrapHelp);
  // A vector option would otherwise take several values after one --marker and could swallow a
  // file name that follows. Now each --marker takes one value, and two markers need the option
  // twice.
  app.add_option("--marker", options.markers, kMarkerHelp)->allow_extra_args(false);
  app.add_option("--goals", options.goalsPath, "A goals file (TOML) whose goals are drawn as limit lines and judged");
}

}  // namespace

void AddAnalysisPlotOptions(CLI::App& app, PlotOptions& options) {
  app.add_flag("--plot", options.plot,
               "Write a picture of the response and the structure beside each input (last three characters "
               "replaced with \"svg\")");
  app.add_option("--plot-file", options.file,
                 "Write the picture here, as SVG, PNG or PDF by its extension (only with a single structure file)");
  AddSharedOptions(app, options);
}

void AddPlotCommandOptions(CLI::App& app, PlotOptions& options) {
  app.add_option("-o,--output", options.file,
                 "Picture to write, as SVG, PNG or PDF by its extension (only with a single results file; "
                 "default: NAME.svg beside it)");
  AddSharedOptions(app, options);
  app.add_option("--corner-radius", options.cornerRadiusMm,
                 "The structure's inside corners drawn as a cutter of this radius mills them (mm; default 0)")
      ->check(CLI::Range(0.0, 50.0))
      ->type_name("R");
}

// Stops at the first check that fails, so the user sees one usage error at a time, except that a
// goals file lists all its reported problems. With requirePlot, options that only shape a picture
// are refused when no picture is asked for.
bool CheckPlotOptions(PlotOptions& options, std::size_t inputCount, bool requirePlot, std::ostream& err) {
  if (requirePlot && !options.wanted() &&
      (!options.sizeText.empty() || !options.overlay.empty() || options.unwrapPhase)) {
    err << kUsagePrefix << "--plot-size, --overlay and --unwrap-phase need --plot or --plot-file\n";
    return false;
  }
  if (requirePlot && !options.wanted() && !options.markers.empty()) {
    err << kUsagePrefix << "--marker needs --plot or --plot-file\n";
    return false;
  }
  for (const double marker : options.markers) {
    // The finite test is needed beside the comparison: NaN <= 0 and infinity <= 0 are both false,
    // so the comparison alone would let them through.
    if (!std::isfinite(marker) || marker <= 0.0) {
      err << kUsagePrefix << "--marker " << marker << " is not a frequency in GHz above 0\n";
      return false;
    }
  }
  if (!options.goalsPath.empty()) {
    if (requirePlot && !options.wanted()) {
      err << kUsagePrefix << "--goals needs --plot or --plot-file\n";
      return false;
    }
    // Read here and not while drawing, so an unusable goals file ends the command as a usage error
    // before any page is begun.
    const korvane::GoalsReading reading = korvane::ReadGoalsFile(options.goalsPath);
    if (!reading.goals) {
      for (const korvane::GoalsProblem& problem : reading.problems) err << kUsagePrefix << "error: " << problem.Describe() << "\n";
      return false;
    }
    options.goals = reading.goals->goals;
  }
  if (!options.file.empty()) {
    // One path holds one page: with two inputs the second page would replace the first.
    if (inputCount != 1) {
      err << kUsagePrefix << "a picture file needs exactly one input\n";
      return false;
    }
    if (!korvane::PageFormatOfPath(options.file)) {
      err << kUsagePrefix << "the picture file '" << options.file
          << "' must end in .svg, .png or .pdf (which names its format)\n";
      return false;
    }
  }
  // Without --plot-size the text is empty and options.size keeps its default.
  if (!options.sizeText.empty() && !korvane::ParsePageSize(options.sizeText, options.size)) {
    err << kUsagePrefix << "--plot-size '" << options.sizeText << "' is not WxH with each side from "
        << korvane::kMinimumPageSide << " to " << korvane::kMaximumPageSide << " pixels\n";
    return false;
  }
  return true;
}

korvane::PageOptions PageOptionsOf(const PlotOptions& options) {
  korvane::PageOptions page;
  page.unwrapPhase = options.unwrapPhase;
  page.markersGHz = options.markers;
  page.goals = options.goals;
  return page;
}

std::string AnalysisPlotPath(const PlotOptions& options, const std::string& path) {
  if (!options.file.empty()) return options.file;
  return korvane::OutputStem(path) + ".svg";
}

std::string ResultsPlotPath(const PlotOptions& options, const std::string& path) {
  if (!options.file.empty()) return options.file;
  // Exactly three characters are dropped, whatever they are: "filter.spv" has 10, so "filter." is
  // kept and becomes "filter.svg". The path must have at least three characters, or the
  // subtraction wraps around.
  return path.substr(0, path.size() - 3) + "svg";
}

bool WriteAnalysisPlot(const PlotOptions& options, const std::string& structurePath,
                       const korvane::OutputNames& outputs, const korvane::TwoPortResponse& twoPort) {
  korvane::SourcePaths paths;
  paths.results = outputs.results;
  paths.groupDelay = outputs.groupDelay;
  paths.structure = structurePath;
  paths.overlay = options.overlay;
  paths.cornerRadiusMm = options.cornerRadiusMm;
  korvane::PageSources sources;
  std::vector<std::string> problems;
  const bool loaded = korvane::LoadPageSources(paths, sources, problems);
  // Problems are shown even when loading succeeded, since a page can still be drawn without some
  // of its files; only a failed load ends the call here.
  for (const std::string& problem : problems) korvane::ShowMessageBox(problem, korvane::kPlotCaption);
  if (!loaded) return false;
  // The 2-port comes from memory, as paths.twoPort was left unset above. The first point stands
  // for the whole sweep, and when the conversion yields no points sources.twoPort stays as it was
  // loaded.
  if (!twoPort.points.empty() && twoPort.points.front().fullTwoPort) {
    korvane::TwoPortResponse written = korvane::TouchstoneResponse(twoPort);
    if (!written.points.empty()) sources.twoPort = std::move(written);
  }
  korvane::EnsurePlotApplication();
  const std::string path = AnalysisPlotPath(options, structurePath);
  std::string problem;
  const korvane::PageData page = korvane::BuildPageData(sources, PageOptionsOf(options));
  if (!korvane::WritePageFile(page, path, *korvane::PageFormatOfPath(path), options.size, problem)) {
    korvane::ShowMessageBox(problem, korvane::kPlotCaption);
    return false;
  }
  return true;
}

}  // namespace korvane::cli
