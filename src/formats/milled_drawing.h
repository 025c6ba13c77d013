#pragma once

#include <optional>
#include <string>

#include "model/structure.h"

namespace korvane {

// The DXF text (AutoCAD 2000, millimetres) of the H-plane outline of a structure as read, as a
// cutter of radius cornerRadiusMm mills it: x along the guide from the outer end of section 0, y
// across it from the left wall of section 0. Layer WALLS holds the walls and the iris faces as
// lines and every rounded corner as an arc of the cutter's radius (model/milled_corners.h); layer
// PORTS the two port planes; layer TEXT a line per section with its width, length and offset, and
// the cutter's radius. Empty with error when the library cannot write the file.
std::optional<std::string> MilledDrawingText(const StructureDescription& structure, double cornerRadiusMm,
                                             std::string& error);

}  // namespace korvane
