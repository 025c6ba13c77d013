/*
 * Names structures in warnings and turns the findings of the checks into Python warnings or plain
 * lines. IssueStructureWarnings builds its texts and hands them to IssueWarnings, while
 * CheckWarningLines runs the diagnosis with the given options and returns its lines without
 * issuing them.
 */
#include "python/structure_warnings.h"

#include <pybind11/pybind11.h>

#include "base/number_text.h"
#include "runs/structure_check.h"

namespace py = pybind11;

namespace korvane::python {

std::string WarningName(const StructureObject& structure) {
  return structure.path ? *structure.path : std::string("structure made in Python");
}

void IssueWarnings(const char* category, const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  const py::object type = py::module_::import("korvane").attr(category);
  for (const std::string& text : texts) {
    // Nonzero means that a Python exception is set, as when a filter turns the warning into an
    // error. The remaining texts are then not issued. The GIL must be held.
    if (PyErr_WarnEx(type.ptr(), text.c_str(), 1) != 0) throw py::error_already_set();
  }
}

void IssueStructureWarnings(const StructureObject& structure, const StructureDescription& description) {
  std::vector<std::string> texts;
  for (const StructureWarning& warning : FindStructureWarnings(description, true)) {
    std::string text = WarningName(structure) + ": ";
    if (warning.line > 0) text += "line " + IntegerText(warning.line) + ": ";
    texts.push_back(text + warning.text);
  }
  IssueWarnings("StructureWarning", texts);
}

std::vector<std::string> CheckWarningLines(const StructureObject& structure, const StructureDescription& description,
                                           const RunOptions& options) {
  DiagnosisOptions diagnosis;
  diagnosis.run = options;
  std::vector<std::string> lines;
  for (const StructureWarning& warning : DiagnoseStructure(description, diagnosis).warnings) {
    std::string line = WarningLine(WarningName(structure), warning);
    // Drops the line break that ends the line from WarningLine.
    line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace korvane::python
