#pragma once

#include <optional>
#include <string>

#include "model/structure.h"

namespace korvane::python {

// What the default path's limit message ("Error: VELD Analysis") leaves out: the first count of the
// structure (as read) at or above the structure file's capacity, and that the extended analysis takes
// it. None when every count is within the capacities.
std::optional<std::string> CountLimitNote(const StructureDescription& structure);

// What the geometry message leaves out: the first discontinuity, in the structure file's numbering,
// whose two sections do not overlap, with their widths and the offset. None when every pair overlaps.
std::optional<std::string> GeometryNote(const StructureDescription& structure);

}  // namespace korvane::python
