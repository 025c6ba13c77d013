#pragma once

#include <string>
#include <variant>
#include <vector>

namespace korvane {

// What a message box of the analysis leaves out, reported beside its text so that a front end can
// say more (the command-line tool's notes) without reading the text. Lines are 1-based lines of the
// structure file, 0 when not known; indices and values are those of the file as written.

// One count of the structure file at or above its capacity.
struct CountOverCapacity {
  std::string name;        // "number of basis functions", ...
  long long value = 0;     // as read
  long long capacity = 0;  // the count must stay below it
  long long line = 0;
  bool operator==(const CountOverCapacity&) const = default;
};

// Every count at or above its capacity ("Error: VELD Analysis"), in the file's order.
struct CountsOverCapacity {
  std::vector<CountOverCapacity> counts;
  bool operator==(const CountsOverCapacity&) const = default;
};

// A discontinuity whose two sections do not overlap ("Error in the geometry"): the section before
// it spans 0 .. widthBefore, the one after it offset .. offset + widthAfter (mm, as in the file).
struct ApertureMiss {
  long long discontinuity = 0;
  double widthBefore = 0.0;
  double widthAfter = 0.0;
  double offset = 0.0;
  long long lineBefore = 0;  // the section lines of the two sections
  long long lineAfter = 0;
  long long offsetLine = 0;  // the offset line that gave the offset
  bool operator==(const ApertureMiss&) const = default;
};

// An offset code other than 0, 1 or 2 (0 only on the first offset line).
struct InvalidOffsetCode {
  long long discontinuity = 0;
  int code = 0;
  long long line = 0;
  bool operator==(const InvalidOffsetCode&) const = default;
};

// The facts of one message: none, or one of the kinds above.
using MessageFacts = std::variant<std::monostate, CountsOverCapacity, ApertureMiss, InvalidOffsetCode>;

}  // namespace korvane
