#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>

#include "base/message_sink.h"

namespace korvane::cli {

// The command-line tool's sink: message boxes go to the platform's message-box service (the line
// "caption: text" on standard error), each followed by its note ("korvane: note: FILE: ...", where
// the message has facts that its text leaves out), warnings are written as "korvane: warning: FILE: line N: text"
// (without "line N: " when a warning concerns no line). before, when set, is called before each
// warning is written (the progress display clears its line); without writeWarnings, warnings are
// dropped (a caller that reported them before the analysis).
class CommandLineSink final : public korvane::MessageSink {
 public:
  CommandLineSink(std::string file, std::ostream& warnings, std::function<void()> before = {},
                  bool writeWarnings = true);
  void Report(const korvane::Message& message) override;
  void Warn(const korvane::Warning& warning) override;

 private:
  std::string file_;
  std::ostream& warnings_;
  std::function<void()> before_;
  bool writeWarnings_;
};

// The sink of the commands that report on standard error alone (optimize, tolerance): each message
// box as the line "caption: text", followed by its note; warnings are dropped (those commands report
// the structure's warnings themselves, where they do).
class StandardErrorSink final : public korvane::MessageSink {
 public:
  explicit StandardErrorSink(std::string file) : file_(std::move(file)) {}
  void Report(const korvane::Message& message) override;

 private:
  std::string file_;
};

// Writes one warning line as CommandLineSink does.
void WriteWarningLine(std::ostream& out, const std::string& file, const korvane::Warning& warning);

}  // namespace korvane::cli
