#pragma once

#include <string>

#include "analysis/frequency_point.h"
#include "analysis/two_port_response.h"
#include "base/message_sink.h"
#include "formats/point_store.h"

namespace korvane {

// A Touchstone file holds the points where the fundamental mode propagates at both ports with
// finite values, by strictly ascending frequency as printed (stable, so the first of a repeated
// frequency is kept); the rest are counted in its comments.
struct TouchstoneCounts {
  long long pointsWritten = 0;     // data lines
  long long cutOffLeftOut = 0;     // points where the fundamental mode is cut off at a port
  long long notFiniteLeftOut = 0;  // points with a value that is not finite (none is expected)
  long long repeatsMerged = 0;     // points whose frequency (as printed) another point already has
};

// The text of a Touchstone file and what went into it.
struct TouchstoneText {
  std::string text;  // the file's bytes; empty when no point is left to write
  TouchstoneCounts counts;
};

// The Touchstone 1.x file of the fundamental-mode 2-port of the response's points (in any order, each
// made for the full 2-port): the comment lines, the option line "# GHz S RI R 50", then per point in
// strictly ascending frequency a data line (frequency in GHz, S11 S21 S12 S22 as real and imaginary
// parts) and the comment lines "! Gamma" (alpha and beta of each port, 1/m) and "! Port Impedance"
// (resistance and reactance of each port's TE10 wave impedance, ohm) that give the true
// normalisation. Points where the fundamental mode is cut off at a port are left out and counted in a
// comment (so would be a point with a value that is not finite); a frequency is written once. Throws
// std::invalid_argument for a point without S12 and S22.
TouchstoneText FormatTouchstone(const TwoPortResponse& response);

// The response as its Touchstone file holds it: the points written, in the file's order, values
// unrounded. A page draws |S22| from it; the Python module's network is made of it.
TwoPortResponse TouchstoneResponse(const TwoPortResponse& response);

// Writes the Touchstone file of the response to path. Returns false after a message (caption
// "KORVANE") to sink when no point is left to write (no file is written then), or when the file
// cannot be created or written.
bool WriteTouchstoneFile(const std::string& path, const TwoPortResponse& response, MessageSink& sink);

// The Touchstone file of a sweep written as it runs: points are handed over one at a time in sweep
// order and kept in a temporary file beside path (the file's header counts what is left out, and a
// descending sweep is written ascending), so a sweep of any length is written in bounded memory. The
// file is written by Finish alone, with WriteTouchstoneFile's bytes and messages.
class TouchstoneWriter {
 public:
  TouchstoneWriter(std::string path, ResponseSource source);
  // Throws std::invalid_argument for a point without S12 and S22.
  void Add(const PointResult& point);
  bool Finish(MessageSink& sink);
  // What the comment lines say; may be completed before Finish (a fast sweep's exact point count).
  ResponseSource& Source() { return source_; }

 private:
  std::string path_;
  ResponseSource source_;
  SpilledPoints points_;
  double lastFrequency_ = 0.0;
  bool ascending_ = true;  // frequencies so far never fall (never rise)
  bool descending_ = true;
};

}  // namespace korvane
