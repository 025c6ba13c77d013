#pragma once

#include <string>
#include <string_view>

#include "base/message_sink.h"

namespace korvane {

// Caption of the messages about the 2-port outputs, apart from the analysis's own captions.
inline constexpr const char* kTwoPortCaption = "KORVANE";

// Writes text to path as it is (binary), replacing the file there only once complete
// (base/replacement_file.h). Returns false, errno set and the file at path as it was, after the message
// "Cannot create the WHAT\nPATH" (for a read-only file "Cannot replace the read-only WHAT\nPATH") or
// "Error writing the WHAT\nPATH" (caption kTwoPortCaption) to sink.
bool WriteOutputFile(const std::string& path, std::string_view text, const char* what, MessageSink& sink);

}  // namespace korvane
