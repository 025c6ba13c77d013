#pragma once

#include <exception>
#include <string>
#include <utility>

#include "base/message_sink.h"

namespace korvane::python {

// The step of an analysis that refused a structure.
enum class RefusedAt {
  kStructure,  // the reader, the limit and consistency check, the preparation or the kernel check
  kGeometry,   // the characterisation: a junction whose sections do not overlap
};

// Thrown when a step of the analysis reports a message box: the box (with the facts the box leaves
// out) and the step that reported it.
class AnalysisRefused : public std::exception {
 public:
  AnalysisRefused(RefusedAt step, Message message) : step_(step), message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.text.c_str(); }
  RefusedAt step() const { return step_; }
  const Message& message() const { return message_; }

 private:
  RefusedAt step_;
  Message message_;
};

// Throws AnalysisRefused at step with the first message of sink; a step that failed without a message
// (none is expected) gets a message saying so.
[[noreturn]] void ThrowRefused(RefusedAt step, const CollectingMessageSink& sink);

}  // namespace korvane::python
