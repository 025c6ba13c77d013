/*
 * Takes a structure through its checks and preparation as far as each step succeeds, gathers the
 * findings in a StructureDiagnosis and formats them as text. The entry points differ only in where
 * the structure comes from, and Diagnose does the rest. Each hands Diagnose the same sink its
 * reader reported to, because the messages of the result are taken from that sink.
 */
#include "runs/structure_check.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/characterisation.h"
#include "analysis/kernel_check.h"
#include "base/message_box.h"
#include "base/message_notes.h"
#include "base/number_text.h"
#include "model/structure.h"

namespace korvane {

namespace {

StructureDiagnosis Diagnose(bool readWhole, StructureDescription structure, CollectingMessageSink& sink,
                            const DiagnosisOptions& options) {
  StructureDiagnosis diagnosis;
  diagnosis.readWhole = readWhole;
  diagnosis.intervalCount = structure.intervalCount;
  // The warnings and the interval count are taken before PrepareStructure below moves the
  // structure away. They are gathered even from a structure that was read only in part.
  diagnosis.warnings = FindStructureWarnings(structure, readWhole);
  // A structure read in part goes no further; the reader's own messages then stand as the
  // diagnosis.
  if (readWhole && CheckStructureForRun(structure, options.run, sink)) {
    const std::optional<PreparedStructure> prepared = PrepareStructure(std::move(structure), sink);
    if (prepared) {
      // The default path's kernel check, which the analysis repeats as it sets up.
      if (!options.run.extended) WarnOfKernelShortfalls(*prepared, sink);
      if (options.characterise) {
        // The returned matrices are dropped, since only what the characterisation reports to sink
        // matters here.
        Characterise(*prepared, sink, CharacterisationOptions{}, RunControl(options.jobs));
      }
    }
  }
  // Every warning held by the sink is recorded as kKernelTooSmall, whichever step sent it.
  for (const Warning& warning : sink.warnings) {
    diagnosis.warnings.push_back({WarningKind::kKernelTooSmall, warning.line, warning.text});
  }
  std::stable_sort(diagnosis.warnings.begin(), diagnosis.warnings.end(),
                   [](const StructureWarning& a, const StructureWarning& b) { return a.line < b.line; });
  diagnosis.messages = std::move(sink.messages);
  return diagnosis;
}

}  // namespace

StructureDiagnosis DiagnoseStructureFile(const std::string& path, const DiagnosisOptions& options) {
  CollectingMessageSink sink;
  StructureDescription structure;
  const bool readWhole = ReadStructureFile(path, structure, sink);
  return Diagnose(readWhole, std::move(structure), sink, options);
}

StructureDiagnosis DiagnoseStructureText(std::string_view text, const DiagnosisOptions& options) {
  CollectingMessageSink sink;
  StructureDescription structure;
  const bool readWhole = ReadStructureText(text, structure, sink);
  return Diagnose(readWhole, std::move(structure), sink, options);
}

StructureDiagnosis DiagnoseStructure(StructureDescription structure, const DiagnosisOptions& options) {
  CollectingMessageSink sink;
  return Diagnose(true, std::move(structure), sink, options);
}

std::string WarningLine(const std::string& file, const StructureWarning& warning) {
  std::string line = "korvane: warning: " + file + ": ";
  // A line number of 0 or less means the warning belongs to no single line, so that part is left
  // out.
  if (warning.line > 0) line += "line " + IntegerText(warning.line) + ": ";
  return line + warning.text + "\n";
}

std::string NoteLine(const std::string& file, const Message& message) {
  const std::string note = NoteFor(message.facts);
  // The empty string lets DiagnosisLines append the result without testing for a note.
  if (note.empty()) return "";
  return "korvane: note: " + file + ": " + note + "\n";
}

std::string DiagnosisLines(const std::string& file, const StructureDiagnosis& diagnosis) {
  std::ostringstream out;
  for (const StructureWarning& warning : diagnosis.warnings) out << WarningLine(file, warning);
  for (const Message& message : diagnosis.messages) {
    out << file << ": ";
    WriteMessageBoxLine(out, message.text, message.caption);
    out << NoteLine(file, message);
  }
  if (diagnosis.warnings.empty() && diagnosis.messages.empty()) out << file << ": no problems found\n";
  return out.str();
}

}  // namespace korvane
