/*
 * Turns the files of one sweep, or a sweep held in memory, into the charts, text lines and goal
 * verdicts of a response page. Data flows one way: SiblingPaths names the files, LoadPageSources
 * or SweepSources fills PageSources, BuildPageData makes a PageData from it, and ThinnedForPage
 * can cut a finished chart down to the drawing size. The chart builders share one order: collect
 * the traces, split into parts at gaps, set the x range from the results table, then take the y
 * range from the points inside that x range. A part is a run of points joined by a line, so both
 * drawing and interpolation stop at its ends. No state is kept between calls.
 */
#include "plot/page_data.h"

#include "model/structure_source.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>

#include "base/number_text.h"
#include "goals/goal_evaluation.h"
#include "post/signed_group_delay.h"

namespace korvane {

namespace {

// Largest magnitude an axis reaches: values beyond it (only in a damaged file) are clipped by the axis.
constexpr double kAxisLimit = 1e12;

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A magnitude of zero, or one that is not a number, is replaced by 1e-300, which gives -6000 dB
// instead of minus infinity. The axis code then has finite values to work with, and MagnitudeChart
// limits how far down they pull the axis.
double Decibels(Complex z) {
  const double magnitude = std::abs(std::complex<double>(z.re, z.im));
  return 20.0 * std::log10(magnitude > 0.0 ? magnitude : 1e-300);
}

// Appends (x, y) to trace, starting a new part after a gap.
void Append(TraceData& trace, bool& gap, double x, double y) {
  // A new part is opened only when a point arrives to go into it, so several skipped points in a
  // row, or skipped points at the end of the sweep, leave no empty parts behind.
  if (gap || trace.parts.empty()) trace.parts.emplace_back();
  gap = false;
  trace.parts.back().push_back({x, y});
}

// A trace of the results file: value(point) for each point, left out (a gap) where skip(point).
template <typename Value, typename Skip>
TraceData ResultsTrace(const ResultsTable& results, std::string name, TraceStyle style, TraceColour colour, Value value,
                       Skip skip) {
  TraceData trace{std::move(name), style, colour, {}};
  // Starts as a gap so that the first drawn point opens the first part. When every point is
  // skipped, parts stays empty, which PhaseChart uses to decide on its note.
  bool gap = true;
  for (const ResponsePoint& point : results.points) {
    if (skip(point)) {
      gap = true;
      continue;
    }
    Append(trace, gap, point.frequencyGHz, value(point));
  }
  return trace;
}

// A trace of a 2-port: value(point) at each point's frequency in GHz.
template <typename Value>
TraceData TwoPortTrace(const TwoPortResponse& response, std::string name, TraceStyle style, TraceColour colour,
                       Value value) {
  TraceData trace{std::move(name), style, colour, {}};
  bool gap = true;
  // The 2-port holds frequencies in Hz and the charts use GHz. No point is skipped here, so the
  // trace is a single part.
  for (const PointResult& point : response.points) Append(trace, gap, point.frequency * 1e-9, value(point));
  return trace;
}

// Unwraps the phase of every part of trace (and across its gaps): steps beyond pi are taken as
// jumps of 2 pi.
void Unwrap(TraceData& trace) {
  bool started = false;
  double previous = 0.0;
  double shift = 0.0;
  for (auto& part : trace.parts) {
    for (ChartPoint& point : part) {
      const double raw = point.y;
      // The shift applied to one point carries over to all later ones. Raw phases 3.0 and then
      // -3.0 give a step of -6.0; 6.0 / 6.28 rounds to 1, so shift grows by 2 pi and the second
      // point becomes about 3.28. A step just over pi already rounds to one turn. Values at or
      // beyond kAxisLimit, or not a number, leave the shift as it is.
      if (started && std::fabs(raw) < kAxisLimit && std::fabs(previous) < kAxisLimit) {
        const double step = raw - previous;
        if (step > std::numbers::pi) shift -= 2.0 * std::numbers::pi * std::round(step / (2.0 * std::numbers::pi));
        if (step < -std::numbers::pi) shift += 2.0 * std::numbers::pi * std::round(-step / (2.0 * std::numbers::pi));
      }
      // The raw value is kept, not the shifted one: steps are measured between raw phases, and
      // comparing with a shifted phase would count earlier turns again.
      previous = raw;
      started = true;
      point.y = raw + shift;
    }
  }
}

// Splits the parts of a wrapped phase trace where the phase jumps between +pi and -pi, so that the
// jump is a gap rather than a vertical line across the chart.
void SplitAtWraps(TraceData& trace) {
  std::vector<std::vector<ChartPoint>> parts;
  for (const auto& part : trace.parts) {
    parts.emplace_back();
    for (std::size_t k = 0; k < part.size(); ++k) {
      // Neighbours 3.1 and -3.1 differ by 6.2, more than pi, so the second starts a new part. No
      // point is dropped, and TraceValueAt finds no pair to interpolate across the jump, where it
      // would give a meaningless phase near zero.
      if (k > 0 && std::fabs(part[k].y - part[k - 1].y) > std::numbers::pi) parts.emplace_back();
      parts.back().push_back(part[k]);
    }
  }
  trace.parts = std::move(parts);
}

// The frequency range of the sweep, widened a little when it is a single frequency.
void SetSweepRange(ChartData& chart, const ResultsTable& results) {
  // Without points the chart keeps its default range of 0 to 1 and an xTickStep of 0, which means
  // evenly spread ticks.
  if (results.points.empty()) return;
  double low = results.points.front().frequencyGHz;
  double high = low;
  for (const ResponsePoint& point : results.points) {
    low = std::min(low, point.frequencyGHz);
    high = std::max(high, point.frequencyGHz);
  }
  low = std::clamp(low, -kAxisLimit, kAxisLimit);
  // The lower bound is the low already clamped above, so the bounds passed to std::clamp are in
  // order; swapping these two lines would lose that.
  high = std::clamp(high, low, kAxisLimit);
  if (!(high > low)) {
    // A single point at 10 GHz gets a margin of 0.05 and a range of 9.95 to 10.05. The minimum of
    // 1e-6 keeps the width above zero for a point at 0 GHz. ThinnedForPage divides by this width.
    const double margin = std::max(std::fabs(low) * 0.005, 1e-6);
    low -= margin;
    high += margin;
  }
  chart.xMin = low;
  chart.xMax = high;
  chart.xTickStep = RoundTickStep(high - low);
}

// Smallest and largest y of the chart's traces within its x range; false when there is none.
bool YExtent(const ChartData& chart, double& low, double& high) {
  // When no point lies in the x range, low and high are left untouched, so callers can preset them
  // as a fallback; PhaseChart does so and ignores the result.
  bool any = false;
  for (const TraceData& trace : chart.traces) {
    for (const auto& part : trace.parts) {
      for (const ChartPoint& point : part) {
        // An overlay may cover a wider band than the sweep. Its points outside the x range must
        // not stretch the y axis.
        if (point.x < chart.xMin || point.x > chart.xMax) continue;
        if (!any) low = high = point.y;
        low = std::min(low, point.y);
        high = std::max(high, point.y);
        any = true;
      }
    }
  }
  return any;
}

// The smallest step of 1, 2 or 5 times a power of ten that is at least minimum.
double RoundStepAtLeast(double minimum) {
  // Zero, negative, infinite and not-a-number input gives a step of 1, since the logarithm below
  // needs a positive finite value. For 0.0125 the power is 0.01, the factor 1 is too small and the
  // factor 2 gives 0.02; for 0.07 even the factor 5 is too small and the result is 0.1.
  if (!(minimum > 0.0) || !std::isfinite(minimum)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(minimum)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    // The tolerance keeps a minimum that lies above a round step by mere rounding error from being
    // pushed to the next larger step.
    if (minimum <= factor * power * (1.0 + 1e-9)) return factor * power;
  }
  return 10.0 * power;
}

// A step of 1, 2 or 5 times a power of ten that divides span into about five parts.
double NiceStep(double span) { return RoundStepAtLeast(span / 5.0); }

// A y range from low to high in whole steps of step, or of 2, 2.5, 5 or 10 steps or a nicer step of
// the span when that gives more than ten, with the tick count to match.
void SetSteppedRange(ChartData& chart, double low, double high, double step) {
  low = std::clamp(low, -kAxisLimit, kAxisLimit);
  high = std::clamp(high, low, kAxisLimit);
  double spacing = step;
  // The first spacing that needs at most ten intervals wins. From -200 to 0 with a step of 10, the
  // factor 1 gives 20 intervals and the factor 2 gives 10, so the spacing is 20. The factor 0 is
  // not a multiplier: it marks the last resort, a spacing worked out from the span itself and not
  // smaller than step.
  for (const double factor : {1.0, 2.0, 2.5, 5.0, 10.0, 0.0}) {
    spacing = factor > 0.0 ? step * factor : std::max(step, NiceStep(high - low) * 2.0);
    chart.yMin = std::floor(low / spacing) * spacing;
    chart.yMax = std::ceil(high / spacing) * spacing;
    // When low and high are the same multiple of the spacing, both ends round to one value; one
    // interval is added so that the axis has a height.
    if (!(chart.yMax > chart.yMin)) chart.yMax = chart.yMin + spacing;
    if ((chart.yMax - chart.yMin) / spacing <= 10.0) break;
  }
  // The tick count includes both ends, so it is one more than the number of intervals: -80 to 0 in
  // tens has 8 intervals and 9 ticks. Rounding first stops a quotient such as 7.9999 from losing a
  // tick.
  chart.yTickCount = static_cast<int>(std::clamp(std::round((chart.yMax - chart.yMin) / spacing), 1.0, 12.0)) + 1;
}

ChartData MagnitudeChart(const PageSources& sources, const PageOptions& options) {
  ChartData chart;
  chart.xTitle = "Frequency (GHz)";
  chart.yTitle = "Magnitude (dB)";
  const ResultsTable& results = sources.results;
  // Each trace tests its own quantity for the floor, so a point missing from |S11| can still be
  // drawn in |S21|, and the two traces may be split at different places.
  chart.traces.push_back(ResultsTrace(
      results, "|S11|", TraceStyle::kLine, TraceColour::kS11, [](const ResponsePoint& p) { return p.s11Db; },
      [](const ResponsePoint& p) { return IsFloorValue(p.s11Db); }));
  chart.traces.push_back(ResultsTrace(
      results, "|S21|", TraceStyle::kLine, TraceColour::kS21, [](const ResponsePoint& p) { return p.s21Db; },
      [](const ResponsePoint& p) { return IsFloorValue(p.s21Db); }));
  if (sources.twoPort) {
    // Dashed over |S11|, which it equals for a symmetric filter.
    chart.traces.push_back(TwoPortTrace(*sources.twoPort, "|S22|", TraceStyle::kDashedLine, TraceColour::kS22,
                                        [](const PointResult& p) { return Decibels(p.s22); }));
  }
  if (sources.overlay) {
    chart.traces.push_back(TwoPortTrace(*sources.overlay, "|S11| " + sources.overlayName, TraceStyle::kDashedLine,
                                        TraceColour::kOverlayS11,
                                        [](const PointResult& p) { return Decibels(p.s11); }));
    chart.traces.push_back(TwoPortTrace(*sources.overlay, "|S21| " + sources.overlayName, TraceStyle::kDashedLine,
                                        TraceColour::kOverlayS21,
                                        [](const PointResult& p) { return Decibels(p.s21); }));
  }
  // Must come before YExtent, which reads xMin and xMax to choose the points that count.
  SetSweepRange(chart, results);
  double low = kFloorDb;
  double high = 0.0;
  if (YExtent(chart, low, high)) {
    low = std::max(low, -200.0);  // an exact zero of a 2-port trace would reach -6000 dB
    // The higher of the two limits applies. With magnitudeFloorDb at minus infinity, the -200 dB
    // above is the one that remains.
    low = std::max(low, options.magnitudeFloorDb);
    // The top of the axis is 0 dB unless a trace rises above it by more than rounding error: a
    // maximum of -0.04 gives 0, while 0.5 is kept and ends at the next whole step, 10.
    high = high > 1e-6 ? high : 0.0;
    // A flat response still gets 10 dB of axis: -3 to 0 becomes -10 to 0. This also puts low back
    // under high when magnitudeFloorDb is set above the traces.
    if (high - low < 10.0) low = high - 10.0;
    SetSteppedRange(chart, low, high, 10.0);
  } else {
    SetSteppedRange(chart, kFloorDb, 0.0, 10.0);
    chart.note = "no point of the sweep propagates";
  }
  return chart;
}

ChartData PhaseChart(const PageSources& sources, const PageOptions& options) {
  ChartData chart;
  chart.xTitle = "Frequency (GHz)";
  chart.yTitle = options.unwrapPhase ? "Phase of S21, unwrapped (rad)" : "Phase of S21 (rad)";
  chart.traces.push_back(ResultsTrace(
      sources.results, "Ph(S21)", TraceStyle::kLine, TraceColour::kPhase,
      [](const ResponsePoint& p) { return p.s21PhaseRad; },
      [](const ResponsePoint& p) { return IsFloorValue(p.s21Db); }));
  if (sources.overlay) {
    chart.traces.push_back(TwoPortTrace(*sources.overlay, "Ph(S21) " + sources.overlayName, TraceStyle::kDashedLine,
                                        TraceColour::kOverlayPhase,
                                        [](const PointResult& p) { return std::arg(std::complex<double>(p.s21.re, p.s21.im)); }));
  }
  SetSweepRange(chart, sources.results);
  if (options.unwrapPhase) {
    // Unwrapping comes before YExtent, so the axis covers the unwrapped values. Each trace starts
    // from its own first phase, so an overlay can lie whole turns away from the response.
    for (TraceData& trace : chart.traces) Unwrap(trace);
    double low = -std::numbers::pi;
    double high = std::numbers::pi;
    // The result is not needed: without points, low and high stay at -pi and pi.
    YExtent(chart, low, high);
    SetSteppedRange(chart, low, high, PhaseTickStep(high - low));
    chart.yDecimals = 2;
  } else {
    for (TraceData& trace : chart.traces) SplitAtWraps(trace);
    chart.yMin = -std::numbers::pi;
    chart.yMax = std::numbers::pi;
    chart.yTickCount = 9;
    chart.yDecimals = 2;  // -3.14 .. 3.14 in eighths of a turn
  }
  // The front trace is the response itself, so the note appears even when an overlay has points to
  // draw.
  if (chart.traces.front().parts.empty()) chart.note = "no point of the sweep propagates";
  return chart;
}

// The group delay of the group-delay file, as a line through its points.
TraceData FileGroupDelayTrace(const GroupDelayTable& table) {
  TraceData trace{"Group delay", TraceStyle::kLine, TraceColour::kDelay, {}};
  trace.parts.emplace_back();
  for (const GroupDelayPoint& point : table.points) trace.parts.back().push_back({point.frequencyGHz, point.delayNs});
  return trace;
}

// The signed group delay -dphi/domega of S21 of the 2-port (ns) at its points (post/signed_group_delay.h),
// as the goals judge it: one line through each run of points where S21 does not vanish, so a wrap of the
// phase makes no gap; a point below cutoff breaks the line.
TraceData SignedGroupDelayTrace(const TwoPortResponse& response) {
  TraceData trace{"Group delay", TraceStyle::kLine, TraceColour::kDelay, {}};
  std::vector<double> frequency, phase;
  // Hands the run collected so far to SignedGroupDelay and empties it for the next. As each run
  // goes in separately, no delay is derived from a phase difference across points without
  // transmission.
  const auto flush = [&] {
    if (frequency.empty()) return;
    const std::vector<double> delay = SignedGroupDelay(frequency, phase);
    trace.parts.emplace_back();
    for (std::size_t k = 0; k < delay.size(); ++k) trace.parts.back().push_back({frequency[k], delay[k]});
    frequency.clear();
    phase.clear();
  };
  for (const PointResult& point : response.points) {
    const std::complex<double> s21(point.s21.re, point.s21.im);
    // Written as a negated comparison so that a magnitude that is not a number also ends the run,
    // as zero does; neither has a usable phase.
    if (!(std::abs(s21) > 0.0)) {
      flush();
      continue;
    }
    frequency.push_back(point.frequency * 1e-9);
    phase.push_back(std::arg(s21));
  }
  // The last run has no vanishing point after it to end it, so without this call it would be lost,
  // and so would the whole trace of a sweep without gaps.
  flush();
  return trace;
}

ChartData GroupDelayChart(const PageSources& sources) {
  ChartData chart;
  chart.xTitle = "Frequency (GHz)";
  chart.yTitle = "Group delay (ns)";
  SetSweepRange(chart, sources.results);
  // Past this test at least one source is present, which the choice below relies on: it prefers
  // the 2-port and otherwise dereferences the group-delay table.
  if (!sources.groupDelay && !sources.twoPort) {
    chart.note = "no group-delay file";
    SetSteppedRange(chart, 0.0, 1.0, 0.2);
    return chart;
  }
  chart.traces.push_back(sources.twoPort ? SignedGroupDelayTrace(*sources.twoPort) : FileGroupDelayTrace(*sources.groupDelay));
  double low = 0.0;
  double high = 1.0;
  if (YExtent(chart, low, high)) {
    // Zero is kept on the axis as a reference, and the upper end gets 5 percent of headroom.
    // Delays of 0.3 to 1.2 ns give a span of 0 to 1.26, a step of 0.2 and an axis of 0 to 1.4.
    low = std::min(low, 0.0);
    high = std::max(high, low + 1e-3);
    SetSteppedRange(chart, low, high * 1.05, RoundTickStep(high * 1.05 - low));
  } else {
    SetSteppedRange(chart, 0.0, 1.0, 0.2);
    chart.note = "no group delay in the sweep";
  }
  return chart;
}

}  // namespace

// An exact match is tried first, which lets the ends of a part and a part of a single point be
// read. Otherwise x must lie strictly between two neighbours with rising x, so the division is not
// by zero: with points (10, -20) and (11, -30), x = 10.25 gives -22.5.
std::optional<double> TraceValueAt(const TraceData& trace, double x) {
  for (const auto& part : trace.parts) {
    for (std::size_t k = 0; k < part.size(); ++k) {
      if (part[k].x == x) return part[k].y;
      if (k > 0 && part[k - 1].x < x && x < part[k].x) {
        const double t = (x - part[k - 1].x) / (part[k].x - part[k - 1].x);
        return part[k - 1].y + t * (part[k].y - part[k - 1].y);
      }
    }
  }
  return std::nullopt;
}

// The three charts of page must already be built. Traces without a value here are still listed,
// with an empty value, and each entry carries the chart's y title because MarkerLine takes the
// unit from it.
MarkerReadout ReadMarker(const PageData& page, double frequencyGHz) {
  MarkerReadout marker;
  marker.frequencyGHz = frequencyGHz;
  for (const ChartData* chart : {&page.magnitude, &page.phase, &page.groupDelay}) {
    for (const TraceData& trace : chart->traces) {
      marker.values.push_back({chart->yTitle, trace.name, TraceValueAt(trace, frequencyGHz)});
    }
  }
  return marker;
}

std::string MarkerLine(const MarkerReadout& marker, int number) {
  std::string line = "M";
  line.append(std::to_string(number)).append(" ").append(FixedNumberText(marker.frequencyGHz, 4)).append(" GHz");
  bool any = false;
  for (const MarkerValue& value : marker.values) {
    if (!value.value) continue;
    // A value that rounds to zero is written 0.00, never -0.00.
    const double shown = std::fabs(*value.value) < 0.005 ? 0.0 : *value.value;
    line.append("   ").append(value.trace).append(" ").append(FixedNumberText(shown, 2));
    // The unit is the one in the chart's title: "Magnitude (dB)" gives dB.
    const std::size_t open = value.chart.rfind('(');
    const std::size_t close = value.chart.rfind(')');
    if (open != std::string::npos && close != std::string::npos && close > open) {
      line.append(" ").append(value.chart, open + 1, close - open - 1);
    }
    any = true;
  }
  if (!any) line.append("   outside the sweep");
  return line;
}

std::vector<GoalMask> JudgeGoals(const std::vector<Goal>& goals, const ResultsTable& results) {
  GoalResponse response;
  std::vector<double> phase;
  for (const ResponsePoint& point : results.points) {
    response.frequencyGHz.push_back(point.frequencyGHz);
    response.s11Db.push_back(point.s11Db);
    response.s21Db.push_back(point.s21Db);
    phase.push_back(point.s21PhaseRad);
  }
  // The delay comes from the phase of the whole sweep in one run, including points at the floor,
  // and not from the group-delay chart, which may be drawn from the 2-port or the file.
  response.groupDelayNs = SignedGroupDelay(response.frequencyGHz, phase);
  Goals judged;
  judged.goals = goals;
  const GoalsEvaluation evaluation = EvaluateGoalsOnResponse(judged, response);
  std::vector<GoalMask> masks;
  for (std::size_t g = 0; g < goals.size(); ++g) {
    GoalMask mask{goals[g], std::nullopt, false};
    // A goal with no evaluation, or with a worst value that is not finite, keeps worst empty and
    // met false; GoalLine then says that no point lies in its range. A margin of exactly zero
    // counts as met. One mask is returned per goal, in the same order.
    if (g < evaluation.goals.size() && std::isfinite(evaluation.goals[g].worst)) {
      mask.worst = evaluation.goals[g].worst;
      mask.met = evaluation.goals[g].margin >= 0.0;
    }
    masks.push_back(mask);
  }
  return masks;
}

std::string GoalLine(const GoalMask& mask, int number) {
  const Goal& goal = mask.goal;
  const bool delay = goal.quantity == GoalQuantity::kGroupDelayNs;
  const char* name = goal.quantity == GoalQuantity::kS11Db ? "|S11|" : goal.quantity == GoalQuantity::kS21Db ? "|S21|" : "group delay";
  const char* unit = delay ? " ns" : " dB";
  std::string line = "Goal ";
  line.append(std::to_string(number)).append(": ").append(name);
  line.append(goal.bound == GoalBound::kAtMost ? " at most " : " at least ");
  line.append(FixedNumberText(goal.limit, 2)).append(unit).append(" over ");
  line.append(FixedNumberText(goal.fromGHz, 4)).append(" to ").append(FixedNumberText(goal.toGHz, 4)).append(" GHz: ");
  if (!mask.worst) return line.append("no point of the sweep in its range");
  line.append(mask.met ? "met" : "NOT met").append(" (worst ").append(FixedNumberText(*mask.worst, 2)).append(unit);
  return line.append(")");
}

PageSources SweepSources(const std::vector<PointResult>& sweep) {
  PageSources sources;
  const auto db = [](Complex z) { return Decibels(z); };
  std::vector<double> frequency, phase;
  for (const PointResult& point : sweep) {
    const double phaseRad = std::arg(std::complex<double>(point.transmission.re, point.transmission.im));
    sources.results.points.push_back({point.frequency * 1e-9, db(point.reflection), db(point.transmission), phaseRad});
    frequency.push_back(point.frequency * 1e-9);
    phase.push_back(phaseRad);
  }
  sources.results.intervalCount = sweep.empty() ? 0 : static_cast<int>(sweep.size()) - 1;
  GroupDelayTable delay;
  delay.intervalCount = sources.results.intervalCount;
  // The delay is stored as if read from a group-delay file. As twoPort stays empty,
  // GroupDelayChart then draws this table.
  const std::vector<double> delays = SignedGroupDelay(frequency, phase);
  for (std::size_t k = 0; k < delays.size(); ++k) delay.points.push_back({frequency[k], delays[k]});
  sources.groupDelay = std::move(delay);
  return sources;
}

TwoPortResponse ResultsAsOverlay(const ResultsTable& results) {
  TwoPortResponse response;
  for (const ResponsePoint& point : results.points) {
    if (IsFloorValue(point.s11Db) || IsFloorValue(point.s21Db)) continue;
    PointResult result;
    // Back to Hz, because TwoPortTrace multiplies by 1e-9 when the overlay is drawn.
    result.frequency = point.frequencyGHz * 1e9;
    // Undoes the decibels: -20 dB gives 0.1. With no phase on file, S11 is stored as a real
    // number, so only its magnitude carries information. S12 and S22 are copies of S21 and S11,
    // not data from the table.
    const double s11 = std::pow(10.0, point.s11Db / 20.0);
    const std::complex<double> s21 = std::polar(std::pow(10.0, point.s21Db / 20.0), point.s21PhaseRad);
    result.s11 = {s11, 0.0};
    result.s21 = {s21.real(), s21.imag()};
    result.s12 = result.s21;
    result.s22 = result.s11;
    response.points.push_back(result);
  }
  return response;
}

// Aiming at eight parts and rounding the step up gives fewer when the step grows: a span of 2 asks
// for 0.25, gets 0.5 and has four parts.
double RoundTickStep(double span) { return RoundStepAtLeast(span / 8.0); }

double PhaseTickStep(double span) {
  // Doubling keeps the ticks at simple fractions or multiples of pi. A span of 20 needs about 25
  // parts at pi/4 and 13 at pi/2, so the step becomes pi with about 6. An empty or non-finite span
  // gets pi/4.
  double step = std::numbers::pi / 4.0;
  if (!(span > 0.0) || !std::isfinite(span)) return step;
  while (span / step > 10.0) step *= 2.0;
  return step;
}

ChartData ThinnedForPage(const ChartData& chart, double width, double height) {
  ChartData thinned = chart;
  const double xSpan = chart.xMax - chart.xMin;
  const double ySpan = chart.yMax - chart.yMin;
  // With an axis or page of no size there are no cells to sort points into, so the chart is
  // returned as it is.
  if (!(xSpan > 0.0) || !(ySpan > 0.0) || !(width > 0.0) || !(height > 0.0)) return thinned;
  for (TraceData& trace : thinned.traces) {
    const double cell = trace.style == TraceStyle::kPoints ? 2.0 : 1.0;
    const double columns = width / cell;
    const double rows = height / cell;
    for (auto& part : trace.parts) {
      std::vector<ChartPoint> kept;
      double lastColumn = 0.0;
      double lastRow = 0.0;
      for (std::size_t k = 0; k < part.size(); ++k) {
        const double column = std::floor((part[k].x - chart.xMin) / xSpan * columns);
        const double row = std::floor((part[k].y - chart.yMin) / ySpan * rows);
        // The last point of a part is kept too, so that a line ends where it ends.
        if (k == 0 || k + 1 == part.size() || column != lastColumn || row != lastRow) {
          kept.push_back(part[k]);
          lastColumn = column;
          lastRow = row;
        }
      }
      part = std::move(kept);
    }
  }
  return thinned;
}

std::size_t TraceData::pointCount() const {
  std::size_t count = 0;
  for (const auto& part : parts) count += part.size();
  return count;
}

std::string PassBandSummary(const PassBand& band, std::size_t floorCount, std::size_t pointCount) {
  std::string text;
  if (!band.found) {
    text = "No pass band in the sweep (|S21| stays below -3 dB)";
  } else {
    text = "Pass band " + ReportNumberText(band.lowerGHz, 4) + (band.lowerAtSweepEnd ? " (edge of the sweep)" : "") +
           " to " + ReportNumberText(band.upperGHz, 4) + " GHz" + (band.upperAtSweepEnd ? " (edge of the sweep)" : "") +
           "; return loss " + ReportNumberText(band.rippleReturnLossDb, 2) +
           " dB between its reflection minima; insertion loss " + ReportNumberText(band.centreInsertionLossDb, 2) +
           " dB at its centre, " + ReportNumberText(band.centreGHz, 4) + " GHz";
  }
  // Added whether or not a pass band was found: 3 floor points out of 101 append "; 3 of 101
  // points below cutoff (not drawn)".
  if (floorCount > 0) {
    text +=
        "; " + std::to_string(floorCount) + " of " + std::to_string(pointCount) + " points below cutoff (not drawn)";
  }
  return text;
}

PageData BuildPageData(const PageSources& sources, const PageOptions& options) {
  PageData page;
  page.structure = sources.structure;
  page.title =
      sources.structure && !sources.structure->title.empty() ? sources.structure->title : FileName(sources.resultsPath);
  std::vector<double> f, s21, s11;
  for (const ResponsePoint& point : sources.results.points) {
    f.push_back(point.frequencyGHz);
    s21.push_back(point.s21Db);
    s11.push_back(point.s11Db);
    // A point at the floor in both quantities is counted once.
    if (IsFloorValue(point.s11Db) || IsFloorValue(point.s21Db)) ++page.floorPointCount;
  }
  // The pass band search gets the full sweep, floor points included, so the three lists stay equal
  // in length and index.
  page.passBand = FindPassBand(f, s21, s11);
  page.summary = PassBandSummary(page.passBand, page.floorPointCount, f.size());
  page.magnitude = MagnitudeChart(sources, options);
  page.phase = PhaseChart(sources, options);
  page.groupDelay = GroupDelayChart(sources);
  // ReadMarker reads the charts of page, so this has to follow the three lines that build them.
  for (const double marker : options.markersGHz) page.markers.push_back(ReadMarker(page, marker));
  page.goals = JudgeGoals(options.goals, sources.results);
  if (sources.twoPort) {
    // The trace is created with one empty part, which the loop below fills through parts[0].
    page.smith = TraceData{"S11", TraceStyle::kLine, TraceColour::kS11, {{}}};
    for (const PointResult& point : sources.twoPort->points) page.smith->parts[0].push_back({point.s11.re, point.s11.im});
  }
  // Group-delay goals go to the group-delay chart and the others to the magnitude chart; the phase
  // chart gets none. The axis ranges are already fixed, so a limit line does not widen them.
  for (const GoalMask& mask : page.goals) {
    (mask.goal.quantity == GoalQuantity::kGroupDelayNs ? page.groupDelay : page.magnitude).masks.push_back(mask);
  }
  return page;
}

SourcePaths SiblingPaths(const std::string& resultsPath) {
  SourcePaths paths;
  paths.results = resultsPath;
  if (resultsPath.size() <= 3) return paths;
  // Cuts three characters and keeps the dot: "run.spv" leaves "run." and gives "run.gdv" and
  // "run.s2p". A name of three characters or fewer has nothing left to build on, so only the
  // results path is returned.
  const std::string base = resultsPath.substr(0, resultsPath.size() - 3);
  paths.groupDelay = base + "gdv";
  paths.twoPort = base + "s2p";
  if (resultsPath.size() > 4 && resultsPath.compare(resultsPath.size() - 4, 4, ".spv") == 0) {
    const std::string stem = resultsPath.substr(0, resultsPath.size() - 4);
    // This path is set even when no such file exists; LoadPageSources checks for it before
    // reading. The description replaces it only when the first is absent and the second present.
    paths.structure = stem + ".iv";
    // A structure description named so when no structure file is.
    std::error_code error;
    const std::string description = stem + std::string(kDescriptionSuffix);
    if (!std::filesystem::exists(paths.structure, error) && std::filesystem::exists(description, error)) {
      paths.structure = description;
    }
  }
  return paths;
}

bool LoadPageSources(const SourcePaths& paths, PageSources& sources, std::vector<std::string>& problems) {
  // Clears whatever an earlier load left behind. The list of problems is only added to, so the
  // results file's message is problems[0] only if the caller passes an empty list.
  sources = PageSources{};
  sources.resultsPath = paths.results;
  const ReadReport results = ReadResultsFile(paths.results, sources.results);
  if (!results.usable()) {
    problems.push_back(results.message);
    return false;
  }
  if (results.status == ReadStatus::kTruncated) {
    if (sources.results.points.empty()) {
      problems.push_back(results.message);
      return false;
    }
    problems.push_back(results.message + "; the points it holds are drawn");
  }
  const auto exists = [](const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error);
  };
  if (exists(paths.groupDelay)) {
    // Read into a local table and moved over only when usable, so a failed read leaves no partial
    // data in sources. The message is recorded separately, since a usable file can come with one
    // too.
    GroupDelayTable table;
    const ReadReport report = ReadGroupDelayFile(paths.groupDelay, table);
    if (report.usable()) sources.groupDelay = std::move(table);
    if (!report.message.empty()) problems.push_back(report.message);
  }
  if (exists(paths.twoPort)) {
    TwoPortResponse data;
    const ReadReport report = ReadTouchstoneFile(paths.twoPort, data);
    if (report.usable()) sources.twoPort = std::move(data);
    if (!report.message.empty()) problems.push_back(report.message);
  }
  // Not tested for existence, unlike the others: the user of the page asked for this file, so a
  // missing one goes to the reader and its message is reported.
  if (!paths.overlay.empty()) {
    TwoPortResponse data;
    const ReadReport report = ReadTouchstoneFile(paths.overlay, data);
    if (report.usable()) {
      sources.overlay = std::move(data);
      sources.overlayName = FileName(paths.overlay);
    }
    if (!report.message.empty()) problems.push_back(report.message);
  }
  if (exists(paths.structure)) {
    StructurePicture picture;
    std::string problem;
    if (LoadStructurePicture(paths.structure, picture, problem, paths.cornerRadiusMm)) {
      sources.structure = std::move(picture);
    } else {
      problems.push_back(problem);
    }
  }
  return true;
}

}  // namespace korvane
