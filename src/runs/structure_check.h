#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "analysis/run_options.h"
#include "analysis/workers.h"
#include "base/message_sink.h"
#include "model/structure.h"
#include "model/structure_warnings.h"

namespace korvane {

// What is found in a structure before it is analysed: the warnings (from the core's rules) and what
// the reader, the checks and the preparation report, without writing anything. The study behind
// `korvane check`, the warnings every analysing front end reports, and the Python module's warnings.
struct StructureDiagnosis {
  bool readWhole = false;  // the reader read every value
  int intervalCount = 0;   // M as read (the sweep has M + 1 points)
  std::vector<StructureWarning> warnings;
  std::vector<Message> messages;  // of the reader, the checks, the preparation (at most one)
};

// How far a diagnosis goes and for which analysis.
struct DiagnosisOptions {
  RunOptions run;               // the default path or the extended analysis, as the analysis would run
  bool characterise = false;    // also build the static matrices (finds sections that do not overlap)
  int jobs = kAllCores;         // workers of that characterisation
};

// Reads the structure file at path (or its text), checks it for the analysis of options.run, prepares
// it and finds its warnings; with options.characterise, also characterises it, all without a sweep.
// The extended analysis chooses each junction's kernel count itself, so the default path's kernel
// warning is left out for it.
StructureDiagnosis DiagnoseStructureFile(const std::string& path, const DiagnosisOptions& options = {});
StructureDiagnosis DiagnoseStructureText(std::string_view text, const DiagnosisOptions& options = {});
// The same for a structure read whole (a library caller's structure).
StructureDiagnosis DiagnoseStructure(StructureDescription structure, const DiagnosisOptions& options = {});

// The line of one warning: "korvane: warning: FILE: line N: text" and a line break.
std::string WarningLine(const std::string& file, const StructureWarning& warning);

// The line of a message's note, "korvane: note: FILE: text" and a line break; empty when it has none.
std::string NoteLine(const std::string& file, const Message& message);

// The lines `korvane check` prints for one diagnosis: each warning, each message with its note, or
// "FILE: no problems found".
std::string DiagnosisLines(const std::string& file, const StructureDiagnosis& diagnosis);

}  // namespace korvane
