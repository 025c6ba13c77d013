#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "model/structure_warnings.h"
#include "base/message_sink.h"

// What the command-line tool finds in a structure file before it analyses it: the warnings (from
// the core's rules) and what the reader, the checks and the preparation report, without writing
// anything.
struct StructureDiagnosis {
  bool readWhole = false;  // the reader read every value
  int intervalCount = 0;   // M as read (the sweep has M + 1 points)
  std::vector<korvane::StructureWarning> warnings;
  std::vector<korvane::Message> messages;  // of the reader, the checks, the preparation (at most one)
};

// Reads the structure file at path, checks and prepares it, and finds its warnings; with
// characterise, also characterises it (builds the static matrices, which finds sections that do not
// overlap), all without a sweep.
StructureDiagnosis DiagnoseStructureFile(const std::string& path, bool characterise = false);

// The line of one warning: "korvane: warning: FILE: line N: text" and a line break.
std::string WarningLine(const std::string& file, const korvane::StructureWarning& warning);

// The warning for an analysis input whose name does not end in ".iv", naming the outputs it will
// write; empty for a name that does.
std::string NameWarningLine(const std::string& file, const std::string& results, const std::string& groupDelay);

// The line of a message's note, "korvane: note: FILE: text" and a line break; empty when it has none.
std::string NoteLine(const std::string& file, const korvane::Message& message);
