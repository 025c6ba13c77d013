#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "formats/read_report.h"

namespace korvane {

// One line of a group-delay file (*.gdv): the later frequency of a pair of neighbouring sweep points
// and the group delay between them.
struct GroupDelayPoint {
  double frequencyGHz = 0.0;
  double delayNs = 0.0;
};

// A group-delay file read back: the interval count M of its header and its lines (at most M; pairs
// whose phases differ in sign have none).
struct GroupDelayTable {
  int intervalCount = 0;
  std::vector<GroupDelayPoint> points;
};

// Reads the group-delay file at path. Truncated: a last line cut short (the lines before are in
// table). Failed: no such file, empty (as written when its results file could not be read), not a
// group-delay file, a line that is not two numbers, more lines than the interval count.
ReadReport ReadGroupDelayFile(const std::string& path, GroupDelayTable& table);

// Reads group-delay text; path only names it in messages.
ReadReport ParseGroupDelayText(std::string_view text, const std::string& path, GroupDelayTable& table);

}  // namespace korvane
