/*
 * Routes messages to the message box service and warnings to a stream, one flushed line each. The
 * stream is held by reference, so it must outlive the sink.
 */
#include "cli/warning_sink.h"

#include <ostream>
#include <utility>

#include "platform/message_box.h"

CommandLineSink::CommandLineSink(std::string file, std::ostream& warnings, std::function<void()> before)
    : file_(std::move(file)), warnings_(warnings), before_(std::move(before)) {}

void CommandLineSink::Report(const korvane::Message& message) {
  korvane::ShowMessageBox(message.text, message.caption);
}

void CommandLineSink::Warn(const korvane::Warning& warning) {
  // The hook defaults to empty, and calling an empty std::function throws.
  if (before_) before_();
  WriteWarningLine(warnings_, file_, warning);
}

void WriteWarningLine(std::ostream& out, const std::string& file, const korvane::Warning& warning) {
  out << "korvane: warning: " << file << ": ";
  if (warning.line > 0) out << "line " << warning.line << ": ";
  out << warning.text << "\n" << std::flush;
}
