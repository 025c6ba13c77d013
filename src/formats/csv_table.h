#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/frequency_point.h"
#include "base/message_sink.h"

namespace korvane {

// The header row of the 2-port table.
inline constexpr const char* kCsvTableHeader =
    "freq_ghz,s11_re,s11_im,s21_re,s21_im,s12_re,s12_im,s22_re,s22_im,s11_db,s21_db,s21_phase_unwrapped_rad,"
    "group_delay_ns";

// The columns of the 2-port table that depend on neighbouring points, one entry per point: the
// unwrapped phase of S21 (rad) and the signed group delay -dphi/domega (ns), each taken over the run
// of consecutive points where the fundamental mode propagates at both ports; NaN where the table's
// field is empty (a cut-off point; the delay of a run of one point or of one frequency). Throws
// std::invalid_argument for a point without S12 and S22.
struct TableColumns {
  std::vector<double> unwrappedPhase;
  std::vector<double> groupDelayNs;
};
TableColumns TwoPortTableColumns(std::span<const PointResult> points);

// The 2-port table of the sweep points (each made for the full 2-port), RFC 4180 (records end with
// CR LF): the header row, then one row per point in sweep order. The frequency has 12 decimals as in
// the results file, the other numbers the shortest text that reads back to the same double. A point
// where the fundamental mode is cut off at a port has its frequency only, the other fields empty. The
// phase of S21 is unwrapped and the signed group delay -dphi/domega (post/signed_group_delay.h) taken
// over each run of consecutive points where the mode propagates (empty for a run of one point or of
// one frequency). Throws std::invalid_argument for a point without S12 and S22.
std::string FormatCsvTable(std::span<const PointResult> points);

// Writes FormatCsvTable's text to path. Returns false after a message (caption "KORVANE") to sink
// when the file cannot be created or written.
bool WriteCsvTable(const std::string& path, std::span<const PointResult> points, MessageSink& sink);

}  // namespace korvane
