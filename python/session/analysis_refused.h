#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/message_sink.h"

namespace korvane::python {

// The step of an analysis that refused a structure.
enum class RefusedAt {
  kStructure,  // the reader, the limit and consistency check, the preparation or the kernel check
  kGeometry,   // the characterisation: a junction whose sections do not overlap
};

// Thrown when a step of the analysis reports a message box: the box, the step that reported it, and
// the note that says what the box leaves out, where the module knows it.
class AnalysisRefused : public std::exception {
 public:
  AnalysisRefused(RefusedAt step, Message message, std::optional<std::string> note = std::nullopt)
      : step_(step), message_(std::move(message)), note_(std::move(note)) {}
  const char* what() const noexcept override { return message_.text.c_str(); }
  RefusedAt step() const { return step_; }
  const Message& message() const { return message_; }
  const std::optional<std::string>& note() const { return note_; }

 private:
  RefusedAt step_;
  Message message_;
  std::optional<std::string> note_;
};

// Throws AnalysisRefused at step with the first message of sink and note; a step that failed without
// a message (none is expected) gets a message saying so.
[[noreturn]] void ThrowRefused(RefusedAt step, const CollectingMessageSink& sink,
                               std::optional<std::string> note = std::nullopt);

}  // namespace korvane::python
