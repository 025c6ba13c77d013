#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/message_sink.h"

namespace korvane {

// The structure description of the structure file text (file names it in the description's comment
// and in messages): its title lines, parameters w0.., l0.. for the width and length of each section,
// the offsets the file gives, every value with its unit, and the file's own layout, so that
// CompileDescription gives back text byte for byte. Empty after a message when the text does not
// read as a structure file (the reader's message), is not UTF-8 text, which TOML cannot hold, or
// gives a negative number of discontinuities (a description has at least one section).
std::optional<std::string> DescribeStructureText(std::string_view text, const std::string& file, MessageSink& sink);

// text as a TOML basic string, quotes included; multiline writes line breaks as they are between
// triple quotes.
std::string TomlString(std::string_view text, bool multiline = false);

}  // namespace korvane
