#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/message_sink.h"
#include "goals/goals.h"
#include "model/description_reader.h"
#include "model/structure.h"

namespace korvane {

// A structure description whose named parameters a run varies (optimisation variables, machining
// errors): its text and each parameter's value as written. A structure is made from it by compiling
// the text again with other values for some parameters, so that the description's expressions move
// every place a shared dimension is used.
struct ParameterSource {
  std::string file;
  std::string text;
  std::map<std::string, DescribedValue> parameters;
};

// The source of the description text (file names it in messages); empty after the compiler's message.
std::optional<ParameterSource> ParameterSourceOfText(std::string text, const std::string& file, MessageSink& sink);

// The source of the description at path; empty after a message when it cannot be read or compiled.
std::optional<ParameterSource> ReadParameterSource(const std::string& path, MessageSink& sink);

// The structure (as read) that the description gives with values (mm) in place of the named
// parameters' own; false with the first message in error when it is refused.
bool CompileWithValues(const ParameterSource& source, const ParameterValues& values, StructureDescription& structure,
                       std::string& error);

// Problems of the parameters [vary] names (goalsFile names the goals in them): any at all when the
// structure at structurePath is no description (source null: a structure file or a structure built
// in memory), which names none; a name that is no
// parameter of the description; a parameter that is not a length.
std::vector<GoalsProblem> CheckNamedParameters(const Vary& vary, const ParameterSource* source,
                                               const std::string& structurePath, const std::string& goalsFile);

}  // namespace korvane
