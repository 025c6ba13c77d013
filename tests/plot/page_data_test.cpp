// The response page's data: the traces and ranges drawn from the result files, the gaps where a mode
// does not propagate, the phase unwrapped on request, and the summary line's figures checked against
// what the results file itself gives.
#include "plot/page_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "post/pass_band.h"
#include "support/test_support.h"

namespace {

using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// The page of the stored three-cavity example with its group delay and its structure file.
korvane::PageSources Filter3Sources() {
  korvane::SourcePaths paths;
  paths.results = TestDataPath("regression/filter3.spv");
  paths.groupDelay = TestDataPath("regression/filter3.gdv");
  paths.structure = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv";
  korvane::PageSources sources;
  std::vector<std::string> problems;
  EXPECT_TRUE(korvane::LoadPageSources(paths, sources, problems));
  EXPECT_TRUE(problems.empty()) << problems.front();
  return sources;
}

korvane::PageOptions UnwrappedOptions() {
  korvane::PageOptions options;
  options.unwrapPhase = true;
  return options;
}

// |value| interpolated at f between the neighbouring points of the results table.
double At(const korvane::ResultsTable& table, double f, double korvane::ResponsePoint::*value) {
  std::vector<double> x, y;
  for (const korvane::ResponsePoint& p : table.points) {
    x.push_back(p.frequencyGHz);
    y.push_back(p.*value);
  }
  return korvane::InterpolateAt(x, y, f);
}

TEST(PageData, ThreeCavityPageHasItsTracesRangesAndTitle) {
  const korvane::PageSources sources = Filter3Sources();
  const korvane::PageData page = korvane::BuildPageData(sources);
  const std::string file = testing_support::ReadWholeFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv");
  EXPECT_EQ(page.title, file.substr(0, file.find('\n')));  // the first title line
  ASSERT_EQ(page.magnitude.traces.size(), 2u);
  EXPECT_EQ(page.magnitude.traces[0].name, "|S11|");
  EXPECT_EQ(page.magnitude.traces[1].name, "|S21|");
  for (const korvane::TraceData& trace : page.magnitude.traces) {
    EXPECT_EQ(trace.parts.size(), 1u);  // nothing below cutoff: no gaps
    EXPECT_EQ(trace.pointCount(), 201u);
  }
  EXPECT_EQ(page.magnitude.xMin, 9.0);
  EXPECT_EQ(page.magnitude.xMax, 11.0);
  for (const korvane::ChartData* chart : {&page.magnitude, &page.phase, &page.groupDelay}) {
    EXPECT_EQ(chart->xMin, 9.0);
    EXPECT_EQ(chart->xMax, 11.0);
    for (const korvane::TraceData& trace : chart->traces) {
      for (const auto& part : trace.parts) {
        for (const korvane::ChartPoint& p : part) {
          // Only a null deeper than the magnitude axis's floor lies below it.
          if (chart != &page.magnitude || chart->yMin > -80.0) {
            EXPECT_GE(p.y, chart->yMin) << trace.name;
          }
          EXPECT_LE(p.y, chart->yMax) << trace.name;
        }
      }
    }
  }
  ASSERT_EQ(page.phase.traces.size(), 1u);
  EXPECT_EQ(page.phase.traces[0].pointCount(), 201u);
  EXPECT_DOUBLE_EQ(page.phase.yMax, std::numbers::pi);
  // The wrapped phase is split where it jumps between +pi and -pi: no drawn step crosses the chart.
  for (const auto& part : page.phase.traces[0].parts) {
    for (std::size_t k = 1; k < part.size(); ++k) {
      EXPECT_LT(std::fabs(part[k].y - part[k - 1].y), std::numbers::pi);
    }
  }
  ASSERT_EQ(page.groupDelay.traces.size(), 1u);
  EXPECT_EQ(page.groupDelay.traces[0].style, korvane::TraceStyle::kLine);
  EXPECT_EQ(page.groupDelay.traces[0].pointCount(), sources.groupDelay->points.size());
  ASSERT_TRUE(page.structure.has_value());
  EXPECT_EQ(page.structure->outline.sections.size(), 9u);
}

TEST(PageData, SummaryFiguresAgreeWithTheResultsFile) {
  const korvane::PageSources sources = Filter3Sources();
  const korvane::PageData page = korvane::BuildPageData(sources);
  const std::regex pattern(
      "Pass band ([0-9.]+) to ([0-9.]+) GHz; return loss ([0-9.]+) dB between its reflection minima; insertion loss "
      "([0-9.]+) dB at its "
      "centre, ([0-9.]+) GHz");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(page.summary, match, pattern)) << page.summary;
  const double lower = std::stod(match[1]), upper = std::stod(match[2]);
  const double returnLoss = std::stod(match[3]), insertionLoss = std::stod(match[4]), centre = std::stod(match[5]);
  const korvane::ResultsTable& table = sources.results;
  // The edges are where |S21| crosses -3 dB between its points (to the summary's 4 decimals of GHz).
  EXPECT_NEAR(At(table, lower, &korvane::ResponsePoint::s21Db), -3.0, 0.01);
  EXPECT_NEAR(At(table, upper, &korvane::ResponsePoint::s21Db), -3.0, 0.01);
  EXPECT_GT(At(table, lower - 0.005, &korvane::ResponsePoint::s21Db), -3.2);
  EXPECT_NEAR(centre, (lower + upper) / 2.0, 1e-4);
  EXPECT_NEAR(insertionLoss, -At(table, centre, &korvane::ResponsePoint::s21Db), 0.006);
  // The return loss is the highest |S11| between the first and the last reflection minimum in the band.
  std::vector<double> inBand;
  for (const korvane::ResponsePoint& p : table.points) {
    if (p.frequencyGHz >= lower && p.frequencyGHz <= upper) inBand.push_back(p.s11Db);
  }
  std::vector<std::size_t> minima;
  for (std::size_t k = 1; k + 1 < inBand.size(); ++k) {
    if (inBand[k] <= inBand[k - 1] && inBand[k] <= inBand[k + 1]) minima.push_back(k);
  }
  ASSERT_EQ(minima.size(), 2u);  // the three-cavity example has two
  const double worst = *std::max_element(inBand.begin() + minima.front(), inBand.begin() + minima.back() + 1);
  EXPECT_NEAR(returnLoss, -worst, 0.006);
}

// A results table of ten points whose |S21| is at the floor at points 3 to 5 (and |S11| at point 4).
korvane::ResultsTable TableWithFloor() {
  korvane::ResultsTable table;
  table.intervalCount = 9;
  for (int k = 0; k < 10; ++k) {
    const bool cut = k >= 3 && k <= 5;
    table.points.push_back({8.0 + 0.1 * k, k == 4 ? -80.0 : -10.0 - k, cut ? -80.0 : -1.0, cut ? 0.0 : 3.0 - 0.7 * k});
  }
  return table;
}

TEST(PageData, PointsBelowCutoffAreGapsNotCliffs) {
  korvane::PageSources sources;
  sources.resultsPath = "dir/cut.spv";
  sources.results = TableWithFloor();
  const korvane::PageData page = korvane::BuildPageData(sources);
  EXPECT_EQ(page.title, "cut.spv");  // no structure file: the results file names the page
  const korvane::TraceData& s11 = page.magnitude.traces[0];
  const korvane::TraceData& s21 = page.magnitude.traces[1];
  ASSERT_EQ(s21.parts.size(), 2u);
  EXPECT_EQ(s21.parts[0].size(), 3u);
  EXPECT_EQ(s21.parts[1].size(), 4u);
  ASSERT_EQ(s11.parts.size(), 2u);
  EXPECT_EQ(s11.pointCount(), 9u);
  for (const korvane::TraceData* trace : {&s11, &s21}) {
    for (const auto& part : trace->parts) {
      for (const korvane::ChartPoint& p : part) EXPECT_GT(p.y, -80.0);
    }
  }
  // The phase of a transmission at the floor is not drawn either.
  EXPECT_EQ(page.phase.traces[0].pointCount(), 7u);
  EXPECT_EQ(page.floorPointCount, 3u);
  EXPECT_NE(page.summary.find("; 3 of 10 points below cutoff (not drawn)"), std::string::npos) << page.summary;
  EXPECT_EQ(page.groupDelay.note, "no group-delay file");
}

TEST(PageData, NoPassBandIsSaidSo) {
  korvane::PageSources sources;
  sources.results = TableWithFloor();
  for (korvane::ResponsePoint& p : sources.results.points) p.s21Db = std::min(p.s21Db, -20.0);
  const korvane::PageData page = korvane::BuildPageData(sources);
  EXPECT_FALSE(page.passBand.found);
  EXPECT_EQ(page.summary.rfind("No pass band in the sweep (|S21| stays below -3 dB)", 0), 0u) << page.summary;
}

TEST(PageData, UnwrappedPhaseIsContinuousAndDiffersByWholeTurns) {
  const korvane::PageSources sources = Filter3Sources();
  const korvane::PageData wrapped = korvane::BuildPageData(sources);
  const korvane::PageData unwrapped = korvane::BuildPageData(sources, UnwrappedOptions());
  ASSERT_EQ(unwrapped.phase.traces[0].parts.size(), 1u);
  const auto& part = unwrapped.phase.traces[0].parts[0];
  ASSERT_EQ(part.size(), sources.results.points.size());
  for (std::size_t k = 0; k < part.size(); ++k) {
    if (k > 0) {
      EXPECT_LT(std::fabs(part[k].y - part[k - 1].y), std::numbers::pi);
    }
    const double turns = (part[k].y - sources.results.points[k].s21PhaseRad) / (2.0 * std::numbers::pi);
    EXPECT_NEAR(turns, std::round(turns), 1e-12);
    EXPECT_GE(part[k].y, unwrapped.phase.yMin);
    EXPECT_LE(part[k].y, unwrapped.phase.yMax);
  }
  EXPECT_LT(part.back().y, -2.0 * std::numbers::pi);  // the phase of a filter falls by more than a turn here
  EXPECT_NE(wrapped.phase.yTitle, unwrapped.phase.yTitle);
}

TEST(PageData, TwoPortAddsS22AndAnOverlayIsDrawnDashed) {
  korvane::PageSources sources = Filter3Sources();
  korvane::TwoPortResponse twoPort;
  for (const double frequency : {9e9, 11e9}) {
    korvane::PointResult point;
    point.frequency = frequency;
    point.s11 = {0.1, 0};
    point.s21 = {0.9, 0};
    point.s12 = {0.9, 0};
    point.s22 = {0.5, 0};
    twoPort.points.push_back(point);
  }
  sources.twoPort = twoPort;
  sources.overlay = twoPort;
  sources.overlayName = "measured.s2p";
  const korvane::PageData page = korvane::BuildPageData(sources);
  ASSERT_EQ(page.magnitude.traces.size(), 5u);
  EXPECT_EQ(page.magnitude.traces[2].name, "|S22|");
  EXPECT_EQ(page.magnitude.traces[2].style, korvane::TraceStyle::kDashedLine);  // |S11| shows under it
  EXPECT_NEAR(page.magnitude.traces[2].parts[0][0].y, 20.0 * std::log10(0.5), 1e-12);
  EXPECT_EQ(page.magnitude.traces[2].parts[0][0].x, 9.0);
  EXPECT_EQ(page.magnitude.traces[3].name, "|S11| measured.s2p");
  EXPECT_EQ(page.magnitude.traces[3].style, korvane::TraceStyle::kDashedLine);
  EXPECT_EQ(page.magnitude.traces[4].name, "|S21| measured.s2p");
  ASSERT_EQ(page.phase.traces.size(), 2u);
  EXPECT_EQ(page.phase.traces[1].style, korvane::TraceStyle::kDashedLine);
}

TEST(PageData, ThinningForThePageKeepsEveryPointThatShows) {
  // The stored 201-point sweep on a page chart: every point has a cell of its own.
  const korvane::PageData page = korvane::BuildPageData(Filter3Sources());
  const korvane::ChartData same = korvane::ThinnedForPage(page.magnitude, 1500.0, 500.0);
  EXPECT_EQ(same.traces[1].pointCount(), 201u);
  // A 5001-point line and a 5001-point set of markers across 700 x 300 units: what is dropped lies in
  // the cell of the point kept before it, and the ends stay.
  korvane::ChartData chart;
  chart.xMin = 0.0;
  chart.xMax = 1.0;
  chart.yMin = -1.0;
  chart.yMax = 1.0;
  for (const korvane::TraceStyle style : {korvane::TraceStyle::kLine, korvane::TraceStyle::kPoints}) {
    korvane::TraceData trace{"t", style, korvane::TraceColour::kS21, {{}}};
    for (int k = 0; k <= 5000; ++k) trace.parts[0].push_back({k / 5000.0, std::sin(k / 5000.0 * 20.0)});
    chart.traces = {trace};
    const korvane::ChartData thinned = korvane::ThinnedForPage(chart, 700.0, 300.0);
    const auto& kept = thinned.traces[0].parts[0];
    const double cell = style == korvane::TraceStyle::kPoints ? 2.0 : 1.0;
    EXPECT_LT(kept.size(), 5001u / (style == korvane::TraceStyle::kPoints ? 3 : 2));
    EXPECT_EQ(kept.front().x, 0.0);
    EXPECT_EQ(kept.back().x, 1.0);
    std::size_t next = 0;
    for (const korvane::ChartPoint& p : trace.parts[0]) {
      if (next < kept.size() && p.x == kept[next].x) {
        ++next;
        continue;
      }
      const korvane::ChartPoint& before = kept[next - 1];
      EXPECT_LT(std::fabs(p.x - before.x) * 700.0, cell);
      EXPECT_LT(std::fabs(p.y - before.y) / 2.0 * 300.0, cell);
    }
    EXPECT_EQ(next, kept.size());
  }
}

TEST(PageData, SourcesBesideTheResultsFileAndTheirProblems) {
  const korvane::SourcePaths siblings = korvane::SiblingPaths("dir/f3.spv");
  EXPECT_EQ(siblings.groupDelay, "dir/f3.gdv");
  EXPECT_EQ(siblings.twoPort, "dir/f3.s2p");
  EXPECT_EQ(siblings.structure, "dir/f3.iv");
  EXPECT_EQ(korvane::SiblingPaths("run..spv").groupDelay, "run..gdv");

  TemporaryFolder folder;
  const std::string results = folder.File("f.spv");
  WriteWholeFile(results, testing_support::ReadWholeFile(TestDataPath("regression/filter3.spv")));
  WriteWholeFile(folder.File("f.gdv"), "");  // empty: its problem is reported, the page is drawn without it
  WriteWholeFile(folder.File("f.iv"), "not a structure file\n");
  korvane::PageSources sources;
  std::vector<std::string> problems;
  ASSERT_TRUE(korvane::LoadPageSources(korvane::SiblingPaths(results), sources, problems));
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0], folder.File("f.gdv") +
                             ": the file is empty (written so when its results file could not be "
                             "read)");
  EXPECT_EQ(problems[1].rfind(folder.File("f.iv") + ": Error in the structure file:", 0), 0u) << problems[1];
  EXPECT_FALSE(sources.groupDelay.has_value());
  EXPECT_FALSE(sources.structure.has_value());
  EXPECT_EQ(sources.results.points.size(), 201u);

  // A truncated results file is drawn as far as it goes; an empty one is not drawn at all.
  const std::string text = testing_support::ReadWholeFile(results);
  WriteWholeFile(results, text.substr(0, text.size() / 2));
  problems.clear();
  ASSERT_TRUE(korvane::LoadPageSources({results, "", "", "", ""}, sources, problems));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("truncated"), std::string::npos);
  EXPECT_NE(problems[0].find("; the points it holds are drawn"), std::string::npos);
  WriteWholeFile(results, "");
  problems.clear();
  EXPECT_FALSE(korvane::LoadPageSources({results, "", "", "", ""}, sources, problems));
  EXPECT_EQ(problems, std::vector<std::string>{results + ": the file is empty, so it is not a results file"});
  // An overlay that was asked for must exist.
  problems.clear();
  WriteWholeFile(results, text);
  ASSERT_TRUE(korvane::LoadPageSources({results, "", "", "", folder.File("m.s2p")}, sources, problems));
  EXPECT_EQ(problems, std::vector<std::string>{folder.File("m.s2p") + ": no such Touchstone file"});
}

}  // namespace

namespace {

// True when step is 1, 2 or 5 times a power of ten.
bool IsOneTwoFive(double step) {
  const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (std::fabs(mantissa - factor) < 1e-9) return true;
  }
  return false;
}

}  // namespace

TEST(PageTicks, RoundStepsDivideEverySpanIntoAFewParts) {
  for (const double span : {0.001, 0.037, 0.37, 0.9, 1.0, 2.0, 2.2, 9.5, 64.0, 150.0, 1e4}) {
    const double step = korvane::RoundTickStep(span);
    EXPECT_TRUE(IsOneTwoFive(step)) << span << ": " << step;
    EXPECT_GE(span / step, 3.0) << span;
    EXPECT_LE(span / step, 8.0 + 1e-9) << span;
  }
  for (const double span : {0.5, 2.0 * std::numbers::pi, 20.0, 300.0}) {
    const double quarters = korvane::PhaseTickStep(span) / (std::numbers::pi / 4.0);
    EXPECT_NEAR(quarters, std::exp2(std::round(std::log2(quarters))), 1e-12) << span;  // pi/4 times 2^k
    EXPECT_LE(span / korvane::PhaseTickStep(span), 10.0) << span;
  }
}

TEST(PageTicks, PageAxesTickAtRoundValues) {
  korvane::PageSources sources = Filter3Sources();
  for (korvane::ResponsePoint& p : sources.results.points) p.frequencyGHz = 9.35 + (p.frequencyGHz - 9.0) * 0.45;
  const korvane::PageData page = korvane::BuildPageData(sources);
  // 9.35 .. 10.25 GHz: ticks on the multiples of 0.2 GHz, not on ninths of the span.
  for (const korvane::ChartData* chart : {&page.magnitude, &page.phase, &page.groupDelay}) {
    EXPECT_DOUBLE_EQ(chart->xTickStep, 0.2);
  }
  // The magnitude and delay ranges run between whole multiples of a round step.
  for (const korvane::ChartData* chart : {&page.magnitude, &page.groupDelay}) {
    const double step = (chart->yMax - chart->yMin) / (chart->yTickCount - 1);
    EXPECT_TRUE(IsOneTwoFive(step)) << chart->yTitle << ": " << step;
    EXPECT_NEAR(chart->yMin / step, std::round(chart->yMin / step), 1e-9) << chart->yTitle;
  }
  // The wrapped phase in eighths of a turn.
  EXPECT_NEAR((page.phase.yMax - page.phase.yMin) / (page.phase.yTickCount - 1), std::numbers::pi / 4.0, 1e-12);
}

namespace {

// A matched delay line of delay seconds over 8 .. 12 GHz: S21 = exp(-j 2 pi f delay), its phase wrapping
// many times across the sweep; |S11| = deep, with one null far below it at the middle point.
korvane::PageSources DelayLine(double delay, double deepDb) {
  korvane::PageSources sources;
  korvane::TwoPortResponse twoPort;
  for (int k = 0; k <= 100; ++k) {
    const double f = 8e9 + 4e9 * k / 100.0;
    const double phase = -2.0 * std::numbers::pi * f * delay;
    korvane::PointResult point;
    point.frequency = f;
    const double s11Db = k == 50 ? -140.0 : deepDb;
    point.s11 = {std::pow(10.0, s11Db / 20.0), 0.0};
    point.s21 = {std::cos(phase), std::sin(phase)};
    point.s12 = point.s21;
    point.s22 = point.s11;
    twoPort.points.push_back(point);
    sources.results.points.push_back({f * 1e-9, s11Db, 0.0, std::remainder(phase, 2.0 * std::numbers::pi)});
  }
  sources.results.intervalCount = 100;
  sources.twoPort = twoPort;
  return sources;
}

}  // namespace

TEST(PageData, GroupDelayOfTheTwoPortIsOneUnbrokenLineOfTheSignedDelay) {
  const double delay = 2.5e-9;  // 10 turns of phase across the sweep
  const korvane::PageData page = korvane::BuildPageData(DelayLine(delay, -30.0));
  ASSERT_EQ(page.groupDelay.traces.size(), 1u);
  const korvane::TraceData& trace = page.groupDelay.traces[0];
  EXPECT_EQ(trace.style, korvane::TraceStyle::kLine);
  ASSERT_EQ(trace.parts.size(), 1u);  // no gap where the phase wraps
  EXPECT_EQ(trace.pointCount(), 101u);
  for (const korvane::ChartPoint& p : trace.parts[0]) EXPECT_NEAR(p.y, delay * 1e9, 1e-9);
  EXPECT_TRUE(page.groupDelay.note.empty());
}

TEST(PageData, MagnitudeAxisStopsAtItsFloorUnlessTheFullRangeIsAsked) {
  const korvane::PageSources sources = DelayLine(1e-9, -30.0);  // one null at -140 dB
  EXPECT_DOUBLE_EQ(korvane::BuildPageData(sources).magnitude.yMin, -80.0);
  korvane::PageOptions full;
  full.magnitudeFloorDb = -std::numeric_limits<double>::infinity();
  EXPECT_LE(korvane::BuildPageData(sources, full).magnitude.yMin, -140.0);
  // A response that stays above the floor keeps its own range.
  korvane::PageSources shallow = DelayLine(1e-9, -30.0);
  for (korvane::ResponsePoint& p : shallow.results.points) p.s11Db = -30.0;
  for (korvane::PointResult& p : shallow.twoPort->points) p.s22 = {std::pow(10.0, -1.5), 0.0};
  EXPECT_DOUBLE_EQ(korvane::BuildPageData(shallow).magnitude.yMin, -30.0);
}

TEST(PageData, MarkersReadEveryTraceWhereItIsDrawn) {
  korvane::PageOptions options;
  options.markersGHz = {10.0, 9.0 + 1.0 / 3.0, 20.0};
  const korvane::PageSources sources = Filter3Sources();
  const korvane::PageData page = korvane::BuildPageData(sources, options);
  ASSERT_EQ(page.markers.size(), 3u);
  const korvane::MarkerReadout& centre = page.markers[0];
  EXPECT_EQ(centre.frequencyGHz, 10.0);
  // One value for every trace of every chart: |S11|, |S21|, the phase and the group delay.
  ASSERT_EQ(centre.values.size(), 4u);
  EXPECT_EQ(centre.values[0].trace, "|S11|");
  ASSERT_TRUE(centre.values[0].value && centre.values[1].value);
  // At a point of the sweep the readout is the file's own value; between points it lies between theirs.
  EXPECT_NEAR(*centre.values[1].value, At(sources.results, 10.0, &korvane::ResponsePoint::s21Db), 1e-12);
  const korvane::MarkerReadout& between = page.markers[1];
  EXPECT_NEAR(*between.values[0].value, At(sources.results, between.frequencyGHz, &korvane::ResponsePoint::s11Db),
              1e-9);
  // Outside the sweep nothing is read, and the table says so.
  for (const korvane::MarkerValue& value : page.markers[2].values) EXPECT_FALSE(value.value) << value.trace;
  EXPECT_EQ(korvane::MarkerLine(page.markers[2], 3), "M3 20.0000 GHz   outside the sweep");
  const std::string line = korvane::MarkerLine(centre, 1);
  EXPECT_EQ(line.rfind("M1 10.0000 GHz   |S11| ", 0), 0u) << line;
  EXPECT_NE(line.find(" dB   |S21| "), std::string::npos) << line;
  EXPECT_NE(line.find(" rad   Group delay "), std::string::npos) << line;
  EXPECT_EQ(line.substr(line.size() - 3), " ns") << line;
}

TEST(PageData, TraceValueIsInterpolatedInsideItsPartsOnly) {
  korvane::TraceData trace{"t", korvane::TraceStyle::kLine, korvane::TraceColour::kS11, {}};
  trace.parts = {{{1.0, 10.0}, {2.0, 20.0}}, {{3.0, -5.0}, {4.0, -7.0}}};
  struct Case {
    double x;
    std::optional<double> value;
  };
  for (const Case& c : {Case{1.0, 10.0}, Case{1.25, 12.5}, Case{2.0, 20.0}, Case{2.5, std::nullopt},
                        Case{3.5, -6.0}, Case{0.5, std::nullopt}, Case{4.5, std::nullopt}}) {
    EXPECT_EQ(korvane::TraceValueAt(trace, c.x), c.value) << c.x;
  }
}

namespace {

korvane::Goal S11Goal(double limit, double fromGHz, double toGHz) {
  korvane::Goal goal;
  goal.quantity = korvane::GoalQuantity::kS11Db;
  goal.fromGHz = fromGHz;
  goal.toGHz = toGHz;
  goal.limit = limit;
  return goal;
}

}  // namespace

TEST(PageData, GoalsAreLimitLinesOnTheirChartsJudgedAtTheirWorstPoint) {
  const korvane::PageSources sources = Filter3Sources();
  korvane::PageOptions options;
  options.goals = {S11Goal(-23.0, 9.8, 10.2), S11Goal(-23.0, 12.0, 13.0)};
  korvane::Goal delay;
  delay.quantity = korvane::GoalQuantity::kGroupDelayNs;
  delay.fromGHz = 9.9;
  delay.toGHz = 10.1;
  delay.limit = 100.0;
  options.goals.push_back(delay);
  const korvane::PageData first = korvane::BuildPageData(sources, options);
  ASSERT_EQ(first.goals.size(), 3u);
  ASSERT_TRUE(first.goals[0].worst);
  const double worst = *first.goals[0].worst;
  // The worst |S11| is the largest of the file's values in the range.
  double largest = -1e300;
  for (const korvane::ResponsePoint& p : sources.results.points) {
    if (p.frequencyGHz >= 9.8 - 1e-9 && p.frequencyGHz <= 10.2 + 1e-9) largest = std::max(largest, p.s11Db);
  }
  EXPECT_DOUBLE_EQ(worst, largest);
  EXPECT_EQ(first.goals[0].met, worst <= -23.0);
  EXPECT_FALSE(first.goals[1].worst);  // outside the sweep
  EXPECT_EQ(korvane::GoalLine(first.goals[1], 2),
            "Goal 2: |S11| at most -23.00 dB over 12.0000 to 13.0000 GHz: no point of the sweep in its range");
  EXPECT_TRUE(first.goals[2].met);
  // Magnitude goals on the magnitude chart, the delay goal on the delay chart.
  EXPECT_EQ(first.magnitude.masks.size(), 2u);
  ASSERT_EQ(first.groupDelay.masks.size(), 1u);
  EXPECT_EQ(first.groupDelay.masks[0].goal.limit, 100.0);

  // A bound at the worst value is met; one a hundredth of a dB tighter is not.
  options.goals = {S11Goal(worst, 9.8, 10.2), S11Goal(worst - 0.01, 9.8, 10.2)};
  const korvane::PageData edge = korvane::BuildPageData(sources, options);
  EXPECT_TRUE(edge.goals[0].met);
  EXPECT_FALSE(edge.goals[1].met);
  EXPECT_NE(korvane::GoalLine(edge.goals[1], 2).find(": NOT met (worst "), std::string::npos);
}

TEST(PageData, ResultsComparedOnOnePageDrawTheirOwnValues) {
  korvane::PageSources sources = Filter3Sources();
  sources.overlay = korvane::ResultsAsOverlay(sources.results);
  sources.overlayName = "filter3.spv";
  const korvane::PageData page = korvane::BuildPageData(sources);
  ASSERT_EQ(page.magnitude.traces.size(), 4u);
  ASSERT_EQ(page.phase.traces.size(), 2u);
  // The same results drawn twice lie on one another, trace by trace and point by point.
  for (const auto& [chart, own, other] : {std::tuple{&page.magnitude, 0, 2}, std::tuple{&page.magnitude, 1, 3},
                                          std::tuple{&page.phase, 0, 1}}) {
    const korvane::TraceData& a = chart->traces[static_cast<std::size_t>(own)];
    const korvane::TraceData& b = chart->traces[static_cast<std::size_t>(other)];
    EXPECT_EQ(b.name, a.name + " filter3.spv");
    ASSERT_EQ(a.pointCount(), b.pointCount());
    for (std::size_t k = 0; k < a.parts[0].size(); ++k) {
      EXPECT_NEAR(b.parts[0][k].y, a.parts[0][k].y, 1e-9) << a.name << " " << k;
    }
  }
  // Points below cutoff are left out of the compared response.
  korvane::ResultsTable floor = TableWithFloor();
  EXPECT_EQ(korvane::ResultsAsOverlay(floor).points.size(), 7u);
}
