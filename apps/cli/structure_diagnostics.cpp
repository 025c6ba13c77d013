/*
 * Gathers what can be told of a structure file without a sweep, and words it as lines. Reading,
 * the limit checks, the preparation and the kernel check form a chain in which each step runs only
 * if the one before succeeded, and all report into one collecting sink. The line functions return
 * text and print nothing; an empty string means that there is no line to show.
 */
#include "cli/structure_diagnostics.h"

#include "model/structure_source.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <ostream>

#include "analysis/characterisation.h"
#include "analysis/kernel_check.h"
#include "model/structure.h"
#include "base/message_box.h"
#include "base/message_notes.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

StructureDiagnosis DiagnoseStructureFile(const std::string& path, bool characterise) {
  StructureDiagnosis diagnosis;
  korvane::CollectingMessageSink sink;
  korvane::StructureDescription structure;
  diagnosis.readWhole = korvane::ReadStructureFile(path, structure, sink);
  // The count and the structure's warnings are taken here because the structure is moved away
  // below, and they are wanted even when the file was not read whole.
  diagnosis.intervalCount = structure.intervalCount;
  diagnosis.warnings = korvane::FindStructureWarnings(structure, diagnosis.readWhole);
  if (diagnosis.readWhole && korvane::CheckStructureLimits(structure, sink)) {
    const std::optional<korvane::PreparedStructure> prepared = korvane::PrepareStructure(std::move(structure), sink);
    if (prepared) {
      // The default path's kernel check, which the analysis repeats as it sets up.
      korvane::WarnOfKernelShortfalls(*prepared, sink);
      if (characterise) korvane::Characterise(*prepared, sink);
    }
  }
  for (const korvane::Warning& warning : sink.warnings) {
    diagnosis.warnings.push_back({korvane::WarningKind::kKernelTooSmall, warning.line, warning.text});
  }
  std::stable_sort(
      diagnosis.warnings.begin(), diagnosis.warnings.end(),
      [](const korvane::StructureWarning& a, const korvane::StructureWarning& b) { return a.line < b.line; });
  diagnosis.messages = std::move(sink.messages);
  return diagnosis;
}

std::string WarningLine(const std::string& file, const korvane::StructureWarning& warning) {
  std::string line = "korvane: warning: " + file + ": ";
  // A line of 0 or less belongs to no place in the file, so "line N" is left out.
  if (warning.line > 0) {
    char number[32];
    const std::to_chars_result result = std::to_chars(number, number + sizeof number, warning.line);
    line += "line " + std::string(number, result.ptr) + ": ";
  }
  return line + warning.text + "\n";
}

std::string NameWarningLine(const std::string& file, const std::string& results, const std::string& groupDelay) {
  if (EndsWith(file, ".iv") || korvane::IsDescriptionPath(file)) return "";
  return "korvane: warning: " + file +
         ": the name does not end in .iv, and the outputs are named by replacing its last three characters: " +
         results + " and " + groupDelay + "\n";
}

std::string NoteLine(const std::string& file, const korvane::Message& message) {
  const std::string note = korvane::NoteFor(message.facts);
  if (note.empty()) return "";
  return "korvane: note: " + file + ": " + note + "\n";
}
