/*
 * Throws AnalysisRefused with the sink's first message, or with a fixed text when the sink is
 * empty; it never returns.
 */
#include "python/session/analysis_refused.h"

namespace korvane::python {

void ThrowRefused(RefusedAt step, const CollectingMessageSink& sink, std::optional<std::string> note) {
  if (sink.messages.empty()) {
    throw AnalysisRefused(step, {"The analysis stopped without a message", "KORVANE"}, std::move(note));
  }
  throw AnalysisRefused(step, sink.messages.front(), std::move(note));
}

}  // namespace korvane::python
