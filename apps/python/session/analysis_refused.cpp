/*
 * Turns the first message collected by a failed step into the thrown AnalysisRefused; any later
 * messages are dropped.
 */
#include "python/session/analysis_refused.h"

namespace korvane::python {

void ThrowRefused(RefusedAt step, const CollectingMessageSink& sink) {
  if (sink.messages.empty()) throw AnalysisRefused(step, {"The analysis stopped without a message", "KORVANE"});
  throw AnalysisRefused(step, sink.messages.front());
}

}  // namespace korvane::python
