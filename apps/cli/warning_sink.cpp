/*
 * Turns messages and warnings into text lines that name the structure file. Both Report methods
 * emit the box before its note, and Warn shares its line format with outside callers through
 * WriteWarningLine.
 */
#include "cli/warning_sink.h"

#include <iostream>
#include <ostream>
#include <utility>

#include "runs/structure_check.h"
#include "base/message_box.h"

namespace korvane::cli {

CommandLineSink::CommandLineSink(std::string file, std::ostream& warnings, std::function<void()> before,
                                 bool writeWarnings)
    : file_(std::move(file)), warnings_(warnings), before_(std::move(before)), writeWarnings_(writeWarnings) {}

void CommandLineSink::Report(const korvane::Message& message) {
  korvane::ShowMessageBox(message.text, message.caption);
  warnings_ << korvane::NoteLine(file_, message) << std::flush;
}

void StandardErrorSink::Report(const korvane::Message& message) {
  korvane::WriteMessageBoxLine(std::cerr, message.text, message.caption);
  std::cerr << korvane::NoteLine(file_, message) << std::flush;
}

void CommandLineSink::Warn(const korvane::Warning& warning) {
  if (!writeWarnings_) return;
  // Comes after the drop check, so a dropped warning leaves the display alone; calling an empty
  // std::function would throw.
  if (before_) before_();
  WriteWarningLine(warnings_, file_, warning);
}

void WriteWarningLine(std::ostream& out, const std::string& file, const korvane::Warning& warning) {
  out << "korvane: warning: " << file << ": ";
  if (warning.line > 0) out << "line " << warning.line << ": ";
  out << warning.text << "\n" << std::flush;
}

}  // namespace korvane::cli
