#include "formats/csv_table.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/two_port.h"
#include "base/number_text.h"
#include "formats/output_file.h"
#include "formats/results_file.h"
#include "post/signed_group_delay.h"

namespace korvane {

namespace {

// The fields of a row after its frequency.
constexpr std::size_t kFieldsAfterFrequency = 12;

// 20 log10 |z|, an exact zero taken as the smallest normal double as the results file does.
double Decibels(Complex z) {
  double magnitude = Magnitude(z);
  if (magnitude == 0.0) magnitude = std::numeric_limits<double>::min();
  return 20.0 * std::log10(magnitude);
}

// A field: the shortest text of value, or nothing when it is not finite.
void AppendField(std::string& row, double value) {
  row += ',';
  if (std::isfinite(value)) AppendShortestNumberText(row, value);
}

// Phase and signed delay of each point of one run of consecutive propagating points.
struct RunColumns {
  std::vector<double> phase;
  std::vector<double> delay;
  bool delayKnown = false;
};

RunColumns ColumnsOfRun(std::span<const PointResult> run) {
  std::vector<double> frequencyGHz;
  std::vector<double> wrapped;
  for (const PointResult& p : run) {
    frequencyGHz.push_back(p.frequency * 1e-9);
    wrapped.push_back(std::atan2(p.s21.im, p.s21.re));
  }
  RunColumns columns;
  columns.phase = UnwrapPhase(wrapped);
  columns.delayKnown = run.size() > 1 && run.front().frequency != run.back().frequency;
  if (columns.delayKnown) columns.delay = SignedGroupDelay(frequencyGHz, wrapped);
  return columns;
}

}  // namespace

TableColumns TwoPortTableColumns(std::span<const PointResult> points) {
  constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();
  TableColumns table;
  table.unwrappedPhase.assign(points.size(), kEmpty);
  table.groupDelayNs.assign(points.size(), kEmpty);
  std::size_t i = 0;
  while (i < points.size()) {
    if (!points[i].fullTwoPort) {
      throw std::invalid_argument("point " + std::to_string(i) + " has no S12 and S22: analyse it for the full 2-port");
    }
    if (!HasPropagatingTwoPort(points[i])) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < points.size() && points[end].fullTwoPort && HasPropagatingTwoPort(points[end])) ++end;
    const RunColumns columns = ColumnsOfRun(points.subspan(i, end - i));
    for (std::size_t k = 0; k < end - i; ++k) {
      table.unwrappedPhase[i + k] = columns.phase[k];
      if (columns.delayKnown) table.groupDelayNs[i + k] = columns.delay[k];
    }
    i = end;
  }
  return table;
}

std::string FormatCsvTable(std::span<const PointResult> points) {
  const TableColumns columns = TwoPortTableColumns(points);
  std::string text = kCsvTableHeader;
  text += "\r\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& p = points[i];
    AppendResultsFrequency(text, p.frequency);
    if (!HasPropagatingTwoPort(p)) {
      text.append(kFieldsAfterFrequency, ',');
    } else {
      for (const Complex z : {p.s11, p.s21, p.s12, p.s22}) {
        AppendField(text, z.re);
        AppendField(text, z.im);
      }
      AppendField(text, Decibels(p.s11));
      AppendField(text, Decibels(p.s21));
      AppendField(text, columns.unwrappedPhase[i]);
      AppendField(text, columns.groupDelayNs[i]);
    }
    text += "\r\n";
  }
  return text;
}

bool WriteCsvTable(const std::string& path, std::span<const PointResult> points, MessageSink& sink) {
  return WriteOutputFile(path, FormatCsvTable(points), "table file", sink);
}

}  // namespace korvane
