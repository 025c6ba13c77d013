#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/message_sink.h"
#include "model/description_reader.h"

namespace korvane {

// Names a description may give a structure's dimensions instead of w0.., l0.. for each section: a
// design's shared dimensions, its sections written once with mirror.
struct DescriptionNames {
  std::string comment;                                          // of [parameters]: what the names stand for
  std::vector<std::pair<std::string, std::string>> parameters;  // name, TOML value text ("\"22.86 mm\"")
  struct Section {
    std::string name;    // empty: none
    std::string width;   // expressions over the parameters
    std::string length;
  };
  std::vector<Section> sections;  // as written, before a mirror repeats them
  bool mirror = false;
};

// The structure description of the structure file text (file names it in the description's comment
// and in messages): its title lines, parameters w0.., l0.. for the width and length of each section,
// the offsets the file gives, every value with its unit, and the file's own layout, so that
// CompileDescription gives back text byte for byte. Empty after a message when the text does not
// read as a structure file (the reader's message), is not UTF-8 text, which TOML cannot hold, or
// gives a negative number of discontinuities (a description has at least one section).
// With names, the description has those parameters and sections instead; it is written only when it
// too gives back text byte for byte (else the message says it cannot be described).
std::optional<std::string> DescribeStructureText(std::string_view text, const std::string& file, MessageSink& sink,
                                                 const DescriptionNames* names = nullptr);

// The description toml with the values (mm for a length: the file unit of each parameter's kind)
// written in place of the values of the parameters they name, as "13.5 mm", every other byte kept:
// an optimised description keeps its names, mirror, comments and layout. Empty after a message naming
// file when a named parameter is not a one-line value of [parameters] or the text written would not
// compile to exactly what the values give.
std::optional<std::string> WithParameterValues(std::string_view toml, const ParameterValues& values,
                                               const std::string& file, MessageSink& sink);

// text as a TOML basic string, quotes included; multiline writes line breaks as they are between
// triple quotes.
std::string TomlString(std::string_view text, bool multiline = false);

}  // namespace korvane
