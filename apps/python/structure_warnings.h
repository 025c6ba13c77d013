#pragma once

#include <string>
#include <vector>

#include "analysis/run_options.h"
#include "model/structure.h"
#include "python/structure_object.h"

namespace korvane::python {

// The name a structure's warnings give it: the file it was read from, else "structure made in Python".
std::string WarningName(const StructureObject& structure);

// Issues each text as a warning of the module's class category ("StructureWarning", "AnalysisWarning").
void IssueWarnings(const char* category, const std::vector<std::string>& texts);

// The plausibility warnings of a structure as read (`korvane check`'s, less the analysis's own kernel
// check), issued as korvane.StructureWarning: "NAME: line N: text".
void IssueStructureWarnings(const StructureObject& structure, const StructureDescription& description);

// The lines `korvane check` prints for the structure's warnings when it is analysed with options
// ("korvane: warning: NAME: line N: text", without the line break).
std::vector<std::string> CheckWarningLines(const StructureObject& structure, const StructureDescription& description,
                                           const RunOptions& options);

}  // namespace korvane::python
