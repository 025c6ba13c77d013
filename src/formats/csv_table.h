#pragma once

#include <functional>
#include <string>

#include "analysis/frequency_point.h"
#include "analysis/two_port_response.h"
#include "base/message_sink.h"
#include "formats/point_store.h"

namespace korvane {

// The header row of the 2-port table.
inline constexpr const char* kCsvTableHeader =
    "freq_ghz,s11_re,s11_im,s21_re,s21_im,s12_re,s12_im,s22_re,s22_im,s11_db,s21_db,s21_phase_unwrapped_rad,"
    "group_delay_ns";

// Visits the points in their order with the columns of the 2-port table that depend on neighbouring
// points: the unwrapped phase of S21 (rad) and the signed group delay -dphi/domega (ns), each taken
// over the run of consecutive points where the fundamental mode propagates at both ports; NaN where
// the table's field is empty (a cut-off point; the delay of a run of one point or of one frequency).
// Reads each point at most twice and holds a block of them. False when the store cannot be read;
// throws std::invalid_argument for a point without S12 and S22.
using TableRowVisit = std::function<void(const PointResult& point, double unwrappedPhase, double groupDelayNs)>;
bool VisitTableRows(const PointStore& points, const TableRowVisit& visit);

// The 2-port table of the response's points (each made for the full 2-port), RFC 4180 (records end
// with CR LF): the header row, then one row per point in sweep order. The frequency has 12 decimals as
// in the results file, the other numbers the shortest text that reads back to the same double. A point
// where the fundamental mode is cut off at a port has its frequency only, the other fields empty. The
// phase of S21 is unwrapped and the signed group delay -dphi/domega (post/signed_group_delay.h) taken
// over each run of consecutive points where the mode propagates (empty for a run of one point or of
// one frequency). Throws std::invalid_argument for a point without S12 and S22.
std::string FormatCsvTable(const TwoPortResponse& response);

// Writes FormatCsvTable's text to path. Returns false after a message (caption "KORVANE") to sink
// when the file cannot be created or written.
bool WriteCsvTable(const std::string& path, const TwoPortResponse& response, MessageSink& sink);

// The table of a sweep written as it runs: points are handed over one at a time in sweep order and
// kept in a temporary file beside path, so a sweep of any length is written in bounded memory. The
// file is written by Finish alone, with WriteCsvTable's bytes and messages.
class CsvTableWriter {
 public:
  explicit CsvTableWriter(std::string path);
  // Throws std::invalid_argument for a point without S12 and S22.
  void Add(const PointResult& point);
  bool Finish(MessageSink& sink);

 private:
  std::string path_;
  SpilledPoints points_;
};

}  // namespace korvane
