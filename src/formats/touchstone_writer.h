#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/counts_used.h"
#include "analysis/frequency_point.h"
#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane {

// What the comment lines of a Touchstone file say about the structure whose 2-port it holds.
struct TouchstoneSource {
  // Where the structure comes from, completing "KORVANE 2-port: fundamental mode, ...": for a file
  // StructureFileOrigin(path), for a structure made in memory the caller's own words.
  std::string origin;
  std::vector<std::string> titleLines;  // each becomes a comment line
  CountsUsed counts;                    // the counts the analysis used, and whether it was the extended one
  int discontinuityCount = 0;           // N
  int cascadeCount = 0;                 // Nc: port 2 is the outer end of section Nc
  int portOrder = 1;                    // 2: the chain was analysed reversed (section 0 is the file's section N)
  // A fast sweep (analysis/fast_sweep.h): the exact points its model was fitted to (0: every point is
  // exact) and its tolerance; the first comment line then says so.
  long long fittedFromExact = 0;
  double fitTolerance = 0.0;
};

// "structure file NAME", NAME being the last component of path.
std::string StructureFileOrigin(const std::string& structurePath);

// The source of a prepared structure: its title lines and the counts its characterisation used, with
// origin.
TouchstoneSource DescribeSource(const PreparedStructure& prepared, const Characterisation& characterisation,
                                std::string origin);

// The text of a Touchstone file and what went into it.
struct TouchstoneText {
  std::string text;                // the file's bytes; empty when no point is left to write
  long long pointsWritten = 0;     // data lines
  long long cutOffLeftOut = 0;     // points where the fundamental mode is cut off at a port
  long long notFiniteLeftOut = 0;  // points with a value that is not finite (none is expected)
  long long repeatsMerged = 0;     // points whose frequency (as printed) another point already has
};

// The points a Touchstone file holds, and those it leaves out.
struct TouchstonePoints {
  std::vector<std::size_t> order;  // indices of the points written, in the file's order
  long long cutOffLeftOut = 0;     // points where the fundamental mode is cut off at a port
  long long notFiniteLeftOut = 0;  // points with a value that is not finite (none is expected)
  long long repeatsMerged = 0;     // points whose frequency (as printed) another point already has
};

// The points of a Touchstone file of the sweep points (each made for the full 2-port): those where
// the fundamental mode propagates at both ports with finite values, by strictly ascending frequency
// as printed (stable, so the first of a repeated frequency is kept). Throws std::invalid_argument for
// a point without S12 and S22.
TouchstonePoints SelectTouchstonePoints(std::span<const PointResult> points);

// The Touchstone 1.x file of the fundamental-mode 2-port of the sweep points (in any order, each
// made for the full 2-port): the comment lines, the option line "# GHz S RI R 50", then per point in
// strictly ascending frequency a data line (frequency in GHz, S11 S21 S12 S22 as real and imaginary
// parts) and the comment lines "! Gamma" (alpha and beta of each port, 1/m) and "! Port Impedance"
// (resistance and reactance of each port's TE10 wave impedance, ohm) that give the true
// normalisation. Points where the fundamental mode is cut off at a port are left out and counted in a
// comment (so would be a point with a value that is not finite); a frequency is written once. Throws
// std::invalid_argument for a point without S12 and S22.
TouchstoneText FormatTouchstone(const TouchstoneSource& source, std::span<const PointResult> points);

// Writes FormatTouchstone's text to path. Returns false after a message (caption "KORVANE") to sink
// when no point is left to write (no file is written then), or when the file cannot be created or
// written.
bool WriteTouchstoneFile(const std::string& path, const TouchstoneSource& source, std::span<const PointResult> points,
                         MessageSink& sink);

}  // namespace korvane
