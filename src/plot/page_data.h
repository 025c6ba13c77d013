#pragma once

#include <optional>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "plot/structure_picture.h"
#include "post/pass_band.h"
#include "formats/group_delay_table.h"
#include "formats/results_table.h"
#include "analysis/two_port_response.h"
#include "formats/touchstone_reader.h"

namespace korvane {

// How a trace is drawn.
enum class TraceStyle { kLine, kDashedLine, kPoints };

// Colours of the traces, in the order the page's palette holds them.
enum class TraceColour { kS11, kS21, kS22, kPhase, kDelay, kOverlayS11, kOverlayS21, kOverlayPhase };

// A point of a chart: x in GHz, y in the chart's unit.
struct ChartPoint {
  double x = 0.0;
  double y = 0.0;
};

// One trace of a chart: its legend name, look and points, split into parts where the response has
// gaps (points whose mode does not propagate are not drawn).
struct TraceData {
  std::string name;
  TraceStyle style = TraceStyle::kLine;
  TraceColour colour = TraceColour::kS11;
  std::vector<std::vector<ChartPoint>> parts;
  std::size_t pointCount() const;
};

// A goal drawn on the page as a limit line over its range, with how the response fares against it (the
// goals' own judgement, goals/goal_evaluation.h): its worst value (absent when no point lies in its range).
struct GoalMask {
  Goal goal;
  std::optional<double> worst;
  bool met = false;
};

// One chart of the page: titles, traces and axis ranges.
struct ChartData {
  std::string xTitle;
  std::string yTitle;
  std::vector<TraceData> traces;
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
  int yTickCount = 5;
  int yDecimals = -1;  // decimals of the y labels; -1: as the tick spacing needs
  // The x ticks at the whole multiples of xTickStep inside the range (0: xTickCount evenly spread).
  double xTickStep = 0.0;
  int xTickCount = 9;
  std::string note;    // shown in the chart when it has nothing to draw ("no group-delay file")
  std::vector<GoalMask> masks;  // the goals on this chart's quantities
};

// Everything one response page is drawn from, as read from the files.
struct PageSources {
  std::string resultsPath;
  ResultsTable results;
  std::optional<GroupDelayTable> groupDelay;
  // The complete 2-port of the same analysis as its Touchstone file holds it (formats/touchstone_writer.h):
  // adds |S22|.
  std::optional<TwoPortResponse> twoPort;
  std::optional<TwoPortResponse> overlay;  // a measured or simulated 2-port drawn over the response
  std::string overlayName;             // its file name, for the legend
  std::optional<StructurePicture> structure;
};

// Choices of the page.
struct PageOptions {
  bool unwrapPhase = false;  // the phase of S21 unwrapped (else wrapped, as the results file holds it)
  // The lowest the magnitude axis reaches (dB), so that a deep null does not squeeze the pass and stop
  // bands; -infinity: the full range of the traces.
  double magnitudeFloorDb = -80.0;
  std::vector<double> markersGHz;  // frequencies read out on every trace and marked on every chart
  std::vector<Goal> goals;         // drawn as limit lines and judged on the response
};

// The value of one trace at a marker: interpolated between its neighbouring points; absent where the
// trace is not drawn (outside its points, or in a gap).
struct MarkerValue {
  std::string chart;  // the chart's y title
  std::string trace;  // the trace's legend name
  std::optional<double> value;
};

// A marker of the page: its frequency and the value of every trace of every chart there.
struct MarkerReadout {
  double frequencyGHz = 0.0;
  std::vector<MarkerValue> values;
};

// The value of trace at x, interpolated linearly inside one of its parts; empty outside them.
std::optional<double> TraceValueAt(const TraceData& trace, double x);

// One line of a marker table: "M<number> <f> GHz", then "<trace> <value>" of every trace drawn there.
std::string MarkerLine(const MarkerReadout& marker, int number);

// A tick step of 1, 2 or 5 times a power of ten that divides span into three to eight parts.
double RoundTickStep(double span);

// A tick step of a phase axis in radians: pi/4 times a power of two, dividing span into at most ten parts.
double PhaseTickStep(double span);

// The page, ready to draw: title, summary line, the three charts and the structure picture.
struct PageData {
  std::string title;    // the structure file's first title line, else the results file's name
  std::string summary;  // pass band, worst return loss, insertion loss at its centre; or why there is none
  PassBand passBand;
  ChartData magnitude;   // |S11|, |S21| (|S22|, overlays) in dB
  ChartData phase;       // phase of S21 in rad
  ChartData groupDelay;  // group delay in ns: signed, from the 2-port when there is one, else the group-delay file
  std::optional<StructurePicture> structure;
  std::size_t floorPointCount = 0;  // sweep points at the -80 dB floor in |S11| or |S21|
  std::vector<MarkerReadout> markers;  // in the order of PageOptions::markersGHz
  std::vector<GoalMask> goals;         // in the order of PageOptions::goals
  // S11 of the 2-port on the Smith chart, x its real and y its imaginary part; absent without a 2-port (a
  // results file holds no phase of S11).
  std::optional<TraceData> smith;
};

// One line of the goals table: "Goal <number>: |S11| at most -23.00 dB over 9.8000 to 10.2000 GHz: met
// (worst -28.18 dB)", "NOT met", or "no point of the sweep in its range".
std::string GoalLine(const GoalMask& mask, int number);

// The goals judged on the response of the results table (its |S11|, |S21| and the signed group delay of its
// phase), at its points within each goal's range.
std::vector<GoalMask> JudgeGoals(const std::vector<Goal>& goals, const ResultsTable& results);

// The readout of every trace of page at frequency GHz.
MarkerReadout ReadMarker(const PageData& page, double frequencyGHz);

// The chart as a page of width x height units draws it: of consecutive points of a trace that fall into
// one cell of the chart (a cell of one unit for lines, of two for points, whose markers are wider), only
// the first is kept, since the others would be drawn on top of it. A long sweep then draws as fast as
// the page has room for, and looks the same.
ChartData ThinnedForPage(const ChartData& chart, double width, double height);

// The response of a results file as a 2-port to draw over another (results compared on one page): S11 of
// its magnitude (the file holds no phase of it) and S21 of its magnitude and phase; points below cutoff are
// left out.
TwoPortResponse ResultsAsOverlay(const ResultsTable& results);

// The sources of a page of a sweep held in memory (a structure being tuned): the results as the results file
// would give them (|S11|, |S21| and the phase of S21 of the reported reflection and transmission) and the
// signed group delay of that phase; nothing else.
PageSources SweepSources(const std::vector<PointResult>& sweep);

// Builds the page from its sources.
PageData BuildPageData(const PageSources& sources, const PageOptions& options = {});

// The summary line of a pass band over a sweep of pointCount points, floorCount of them below cutoff.
std::string PassBandSummary(const PassBand& band, std::size_t floorCount, std::size_t pointCount);

// Paths of the files a page is drawn from.
struct SourcePaths {
  std::string results;     // required
  std::string groupDelay;  // the others are read where they exist (empty: not looked for)
  std::string twoPort;
  std::string structure;
  std::string overlay;  // read when given; a missing overlay is a problem
  double cornerRadiusMm = 0.0;  // the cutter's radius the structure's inside corners are drawn with (0: sharp)
};

// The files beside a results file: NAME.gdv and NAME.s2p (the last three characters replaced, as the
// results file was named) and NAME.iv (for a results file whose name ends in ".spv"; NAME.kvs.toml
// when only that structure description exists).
SourcePaths SiblingPaths(const std::string& resultsPath);

// Reads the sources. Returns false with problems[0] when the results file cannot be used (a truncated
// one is drawn as far as it goes and noted in problems). Other files that exist but cannot be read
// add one problem each and are left out; the page is drawn without them.
bool LoadPageSources(const SourcePaths& paths, PageSources& sources, std::vector<std::string>& problems);

}  // namespace korvane
