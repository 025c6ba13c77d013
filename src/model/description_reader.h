#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_sink.h"
#include "model/description_expression.h"
#include "model/structure.h"

namespace korvane {

// A structure description (NAME.kvs.toml, docs/description.md) compiled: the text of the structure
// file it stands for, which every analysis reads as it reads a structure file, and the accuracy it
// asks for that a structure file cannot hold.
struct CompiledDescription {
  std::string structureText;
  RequestedAccuracy accuracy;
  std::map<std::string, DescribedValue> parameters;  // each parameter of [parameters] by name, as evaluated
};

// Values that stand in place of named parameters' own (each a number in the file unit of the
// parameter's kind: mm for a length), so that a run varies a description by its parameters and the
// expressions carry each value to every place it is used.
using ParameterValues = std::map<std::string, double>;

// The caption of a description's messages: the command-line tool shows a box as "caption: text",
// so a message reads "korvane: error: FILE: line N: key K: what is wrong".
inline constexpr const char* kDescriptionCaption = "korvane: error";

// Compiles the TOML text of a description; file names it in the messages. Empty after the one
// message of the first problem (not valid TOML, an unknown key, a value of the wrong type, a missing
// key, an expression that cannot be evaluated, a unit of the wrong kind), which names the line and
// the key. The values are not checked beyond what the structure file's text needs: the analysis of
// the text checks them as it checks any structure file. values, when given, replace the values of the
// parameters they name (a name that is no parameter is ignored; the caller checks the names).
std::optional<CompiledDescription> CompileDescription(std::string_view toml, const std::string& file,
                                                      MessageSink& sink, const ParameterValues* values = nullptr);

}  // namespace korvane
