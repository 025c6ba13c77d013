#pragma once

#include <string>
#include <string_view>

#include "analysis/two_port_response.h"
#include "formats/read_report.h"

namespace korvane {

// What a Touchstone file says besides its points.
struct TouchstoneHeader {
  double referenceOhms = 50.0;  // the option line's reference resistance
  std::string firstComment;     // text of the first comment line before the option line, trimmed
};

// Reads a Touchstone 1.x file of a 2-port (.s2p): the option line "# <unit> S <format> R <ohms>" with
// unit Hz, kHz, MHz or GHz, format RI, MA or DB, in any case and order, defaults GHz S MA R 50; then per
// frequency the frequency and S11, S21, S12, S22 as pairs (on one line or continued over several).
// Comments (from '!' to the end of the line) are ignored wherever they stand, so are the per-point
// "! Gamma" and "! Port Impedance" lines of KORVANE's own files, and a noise-parameter block (which
// begins where the frequency falls back). Failed, with a message naming the file and line: no such
// file, a file of another port count, Y/Z/H/G parameters, Touchstone 2 keywords, an unknown option, a
// value that is not a number, frequencies that do not ascend, no data; truncated: a last point cut
// short (the points before are kept). The points of response are in ascending frequency, each a full
// 2-port whose reported reflection and transmission are S11 and S21 and whose ports have the reference
// resistance as their impedance.
ReadReport ReadTouchstoneFile(const std::string& path, TwoPortResponse& response, TouchstoneHeader* header = nullptr);

// Reads Touchstone text; path names it in messages and its extension (.sNp) is checked.
ReadReport ParseTouchstoneText(std::string_view text, const std::string& path, TwoPortResponse& response,
                               TouchstoneHeader* header = nullptr);

}  // namespace korvane
