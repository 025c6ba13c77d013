#pragma once

#include <string>

#include "platform/message_sink.h"

namespace korvane {

// Reads the S-parameter results file at resultsPath and writes the group-delay file (*.gdv) at
// groupDelayPath: one line per pair of neighbouring points whose phases have the same sign, with
// the later point's frequency (GHz) and the delay |dphi / (2 pi df)| (ns). A results file that
// cannot be opened or has no readable count gives an empty group-delay file. A group-delay file
// that cannot be created or written is reported to sink.
void ComputeGroupDelay(const std::string& resultsPath, const std::string& groupDelayPath, MessageSink& sink);

// Creates (or truncates) an empty group-delay file, reporting a file that cannot be created.
void WriteEmptyGroupDelayFile(const std::string& groupDelayPath, MessageSink& sink);

}  // namespace korvane
