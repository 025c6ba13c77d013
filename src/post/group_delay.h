#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/message_sink.h"

namespace korvane {

// Reads the S-parameter results file at resultsPath and writes the group-delay file (*.gdv) at
// groupDelayPath: one line per pair of neighbouring points whose phases have the same sign, with
// the later point's frequency (GHz) and the delay |dphi / (2 pi df)| (ns). A results file that
// cannot be opened or has no readable count gives an empty group-delay file. A group-delay file
// that cannot be created or written is reported to sink.
void ComputeGroupDelay(const std::string& resultsPath, const std::string& groupDelayPath, MessageSink& sink);

// The text of the group-delay file for the text of a results file (the bytes ComputeGroupDelay writes);
// empty when the results text has no readable count, for which ComputeGroupDelay writes an empty file.
std::optional<std::string> FormatGroupDelay(std::string_view resultsText);

// Creates (or truncates) an empty group-delay file, reporting a file that cannot be created.
void WriteEmptyGroupDelayFile(const std::string& groupDelayPath, MessageSink& sink);

}  // namespace korvane
