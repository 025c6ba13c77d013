#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/message_sink.h"
#include "base/replacement_file.h"

namespace korvane {

// Reads the S-parameter results file at resultsPath and writes the group-delay file (*.gdv) at
// groupDelayPath: one line per pair of neighbouring points whose phases have the same sign, with
// the later point's frequency (GHz) and the delay |dphi / (2 pi df)| (ns). A results file that
// cannot be opened or has no readable count gives an empty group-delay file. A group-delay file
// that cannot be created or written is reported to sink, and leaves an older file at that path as it was.
void ComputeGroupDelay(const std::string& resultsPath, const std::string& groupDelayPath, MessageSink& sink);

// The text of the group-delay file for the text of a results file (the bytes ComputeGroupDelay writes);
// empty when the results text has no readable count, for which ComputeGroupDelay writes an empty file.
std::optional<std::string> FormatGroupDelay(std::string_view resultsText);

// The text of the group-delay file for the results file at resultsPath (the bytes ComputeGroupDelay
// writes): empty when it cannot be read or has no readable count.
std::string GroupDelayTextOf(const std::string& resultsPath);

// Replaces the group-delay file at groupDelayPath by text, reporting a file that cannot be created or written.
void WriteGroupDelayFile(const std::string& groupDelayPath, std::string_view text, MessageSink& sink);

// Replaces the group-delay file by an empty one, reporting a file that cannot be created or written.
void WriteEmptyGroupDelayFile(const std::string& groupDelayPath, MessageSink& sink);

// The steps of WriteGroupDelayFile for a caller that puts the file in place itself (with its results
// file): opens file's replacement for groupDelayPath, reporting "Cannot create the group delay file";
// writes text and finishes it, reporting "Error writing the group delay file"; and reports that error
// for a file that could not be put in place.
bool OpenGroupDelayFile(ReplacementFile& file, const std::string& groupDelayPath, MessageSink& sink);
bool FinishGroupDelayFile(ReplacementFile& file, std::string_view text, MessageSink& sink);
void ReportGroupDelayWriteError(const std::string& groupDelayPath, MessageSink& sink);

}  // namespace korvane
