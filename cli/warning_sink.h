#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "platform/message_sink.h"

// The command-line tool's sink: message boxes go to the platform's message-box service (the line
// "caption: text" on standard error), warnings are written as "korvane: warning: FILE: line N: text"
// (without "line N: " when a warning concerns no line). before, when set, is called before each
// warning is written (the progress display clears its line).
class CommandLineSink final : public korvane::MessageSink {
 public:
  CommandLineSink(std::string file, std::ostream& warnings, std::function<void()> before = {});
  void Report(const korvane::Message& message) override;
  void Warn(const korvane::Warning& warning) override;

 private:
  std::string file_;
  std::ostream& warnings_;
  std::function<void()> before_;
};

// Writes one warning line as CommandLineSink does.
void WriteWarningLine(std::ostream& out, const std::string& file, const korvane::Warning& warning);
