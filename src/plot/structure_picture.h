#pragma once

#include <string>

#include "plot/structure_outline.h"

namespace korvane {

// What the structure picture shows of a structure file: its first title line and the outline of the
// chain exactly as the analysis uses it (after preparation: thermal expansion and reversal), in mm.
struct StructurePicture {
  std::string title;  // the file's first line, trimmed
  StructureOutline outline;
  std::string caption;  // one line on what is drawn: counts, reversal, thermal factor, height
};

// Reads, checks and prepares the structure file at path as the analysis does and builds its picture.
// Returns false with problem (naming the file; the analysis's own message where it has one) when the
// file cannot be read or is refused by the checks.
bool LoadStructurePicture(const std::string& path, StructurePicture& picture, std::string& problem,
                          double cornerRadiusMm = 0.0);

// The first line of a structure file's text (its first title line), trimmed; empty when there is none.
std::string FirstTitleLine(const std::string& text);

}  // namespace korvane
