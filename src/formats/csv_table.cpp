#include "formats/csv_table.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "analysis/two_port.h"
#include "base/message_sink.h"
#include "base/number_text.h"
#include "formats/output_file.h"
#include "formats/results_file.h"
#include "post/signed_group_delay.h"

namespace korvane {

namespace {

// The fields of a row after its frequency.
constexpr std::size_t kFieldsAfterFrequency = 12;

// Text is handed on in pieces of about this size.
constexpr std::size_t kChunkSize = 1 << 16;

constexpr double kEmpty = std::numeric_limits<double>::quiet_NaN();

void RequireFullTwoPort(const PointResult& p, std::size_t index) {
  if (!p.fullTwoPort) {
    throw std::invalid_argument("point " + std::to_string(index) + " has no S12 and S22: analyse it for the full 2-port");
  }
}

bool InRun(const PointResult& p) { return p.fullTwoPort && HasPropagatingTwoPort(p); }

// A field: the shortest text of value, or nothing when it is not finite.
void AppendField(std::string& row, double value) {
  row += ',';
  if (std::isfinite(value)) AppendShortestNumberText(row, value);
}

void AppendRow(std::string& text, const PointResult& p, double phase, double delay) {
  AppendResultsFrequency(text, p.frequency);
  if (!HasPropagatingTwoPort(p)) {
    text.append(kFieldsAfterFrequency, ',');
  } else {
    for (const Complex z : {p.s11, p.s21, p.s12, p.s22}) {
      AppendField(text, z.re);
      AppendField(text, z.im);
    }
    // 20 log10 |z|, an exact zero taken as the smallest normal double as the results file does.
    AppendField(text, ResultsDecibels(p.s11));
    AppendField(text, ResultsDecibels(p.s21));
    AppendField(text, phase);
    AppendField(text, delay);
  }
  text += "\r\n";
}

// A point of a run with its frequency (GHz) and unwrapped phase.
struct RunPoint {
  PointResult point;
  double frequencyGHz = 0.0;
  double phase = 0.0;
};

// The text of the table, handed to out in pieces. False when the store cannot be read.
bool ProduceTable(const PointStore& store, const std::function<void(std::string_view)>& out) {
  std::string chunk = kCsvTableHeader;
  chunk += "\r\n";
  const bool read = VisitTableRows(store, [&](const PointResult& p, double phase, double delay) {
    AppendRow(chunk, p, phase, delay);
    if (chunk.size() >= kChunkSize) {
      out(chunk);
      chunk.clear();
    }
  });
  out(chunk);
  return read;
}

bool WriteTable(const std::string& path, const PointStore& store, MessageSink& sink) {
  OutputFile file;
  if (!file.Create(path, "table file", sink)) return false;
  if (!ProduceTable(store, [&](std::string_view text) { file.Write(text); })) {
    CollectingMessageSink closing;
    file.Close(closing);
    sink.Report({"Error writing the table file\n" + path, kTwoPortCaption});
    return false;
  }
  return file.Close(sink);
}

}  // namespace

bool VisitTableRows(const PointStore& store, const TableRowVisit& visit) {
  const std::size_t n = store.size();
  PointReader reader(store);
  PointReader ahead(store);  // finds where each run ends
  std::size_t i = 0;
  while (i < n) {
    const PointResult* first = reader.At(i);
    if (first == nullptr) return false;
    RequireFullTwoPort(*first, i);
    if (!HasPropagatingTwoPort(*first)) {
      visit(*first, kEmpty, kEmpty);
      ++i;
      continue;
    }
    // The run i .. end - 1; its delay is known unless it has one point or its ends one frequency.
    std::size_t end = i + 1;
    double lastFrequency = first->frequency;
    for (; end < n; ++end) {
      const PointResult* p = ahead.At(end);
      if (p == nullptr) return false;
      if (!InRun(*p)) break;
      lastFrequency = p->frequency;
    }
    const bool delayKnown = end - i > 1 && first->frequency != lastFrequency;
    PhaseUnwrapper unwrapper;
    const auto runPoint = [&](const PointResult& p) {
      return RunPoint{p, p.frequency * 1e-9, unwrapper.Next(std::atan2(p.s21.im, p.s21.re))};
    };
    RunPoint before;
    RunPoint current = runPoint(*first);
    for (std::size_t k = i; k < end; ++k) {
      RunPoint after;
      if (k + 1 < end) {
        const PointResult* p = reader.At(k + 1);
        if (p == nullptr) return false;
        after = runPoint(*p);
      }
      double delay = kEmpty;
      if (delayKnown) {
        const RunPoint& low = k == i ? current : before;
        const RunPoint& high = k + 1 == end ? current : after;
        delay = PhaseSlope(low.frequencyGHz, low.phase, high.frequencyGHz, high.phase);
      }
      visit(current.point, current.phase, delay);
      before = std::move(current);
      current = std::move(after);
    }
    i = end;
  }
  return true;
}

std::string FormatCsvTable(const TwoPortResponse& response) {
  std::string text;
  ProduceTable(HeldPoints(response.points), [&](std::string_view piece) { text += piece; });
  return text;
}

bool WriteCsvTable(const std::string& path, const TwoPortResponse& response, MessageSink& sink) {
  // Checked before the file is made, so that a refused response replaces no file.
  for (std::size_t i = 0; i < response.points.size(); ++i) RequireFullTwoPort(response.points[i], i);
  return WriteTable(path, HeldPoints(response.points), sink);
}

CsvTableWriter::CsvTableWriter(std::string path) : path_(std::move(path)), points_(path_) {}

void CsvTableWriter::Add(const PointResult& point) {
  RequireFullTwoPort(point, points_.size());
  points_.Append(point);
}

bool CsvTableWriter::Finish(MessageSink& sink) {
  if (!points_.Flush()) {
    sink.Report({"Error writing the table file\n" + path_, kTwoPortCaption});
    return false;
  }
  return WriteTable(path_, points_, sink);
}

}  // namespace korvane
