#pragma once

#include <array>
#include <string>

#include "model/structure.h"

namespace korvane {

// The number a structure file gives for a value stored as number * scale (scale 0.001 for millimetres,
// 1e9 for gigahertz): of the y near stored / scale with y * scale == stored exactly, the one with the
// shortest text; stored / scale itself when no double has that product (a value that never came from
// a file).
double FileNumber(double stored, double scale);

// The text of a structure file for a structure as ReadStructureFile gives it (before PrepareStructure;
// its vectors as long as its counts make them),
// laid out like the bundled examples with a label line after each value, under the three title lines
// (line breaks in them become spaces, and each is cut to 98 characters, the longest title line the
// reader takes). Numbers are written in the
// shortest form that reads back to the same double, so ReadStructureFile gives back every value as it
// is stored. The offsets are written with code 0 when every discontinuity is centred, else line by line
// with code 1 for a centred discontinuity and code 2 with the offset for any other.
std::string StructureFileText(const StructureDescription& structure, const std::array<std::string, 3>& title);

// Writes StructureFileText to path. Returns false, with the reason in error, when the file cannot be
// created or written.
bool WriteStructureFile(const std::string& path, const StructureDescription& structure,
                        const std::array<std::string, 3>& title, std::string& error);

}  // namespace korvane
