/*
 * Compiles a structure description to learn its parameters, and compiles the same text again with
 * other values for a variation. The first compilation must succeed before a ParameterSource
 * exists; that source then serves the later compilations and the check of the names in [vary]. It
 * keeps the text, so the description file is not read again here.
 */
#include "goals/named_parameters.h"

#include "model/structure_text.h"

namespace korvane {

std::optional<ParameterSource> ParameterSourceOfText(std::string text, const std::string& file, MessageSink& sink) {
  std::optional<CompiledDescription> compiled = CompileDescription(text, file, sink);
  if (!compiled) return std::nullopt;
  // text is moved only now, after the compilation that needed it. No values were passed in, so the
  // parameters are the description's own.
  return ParameterSource{file, std::move(text), std::move(compiled->parameters)};
}

std::optional<ParameterSource> ReadParameterSource(const std::string& path, MessageSink& sink) {
  std::string text;
  if (!ReadWholeTextFile(path, text)) {
    sink.Report({path + ": cannot read the structure description", kDescriptionCaption});
    return std::nullopt;
  }
  return ParameterSourceOfText(std::move(text), path, sink);
}

bool CompileWithValues(const ParameterSource& source, const ParameterValues& values, StructureDescription& structure,
                       std::string& error) {
  // A sink of this call alone: a refused set of values reaches the caller through error and the
  // return value.
  CollectingMessageSink sink;
  const std::optional<CompiledDescription> compiled = CompileDescription(source.text, source.file, sink, &values);
  // Both steps must succeed, as a description can compile and still give a structure text that is
  // refused.
  if (compiled && ReadStructureText(compiled->structureText, structure, sink)) return true;
  error = FirstMessageLine(sink);
  return false;
}

std::vector<GoalsProblem> CheckNamedParameters(const Vary& vary, const ParameterSource* source,
                                               const std::string& structurePath, const std::string& goalsFile) {
  std::vector<GoalsProblem> problems;
  for (const NamedVary& named : vary.parameters) {
    const std::string quoted = "'" + named.name + "' of [vary]";
    // Without a source no name can be looked up, so each listed parameter gets this problem at its
    // own line.
    if (source == nullptr) {
      problems.push_back({goalsFile, named.line,
                          quoted + " names a parameter, but " + structurePath +
                              " names none (only a structure description, NAME.kvs.toml, has parameters)"});
      continue;
    }
    const auto found = source->parameters.find(named.name);
    if (found == source->parameters.end()) {
      std::string list;
      for (const auto& [name, value] : source->parameters) list += (list.empty() ? "" : ", ") + name;
      problems.push_back({goalsFile, named.line,
                          quoted + " is no parameter of " + source->file +
                              (list.empty() ? std::string(" (it has none)") : " (its parameters: " + list + ")")});
    } else if (found->second.kind != QuantityKind::kLength) {
      problems.push_back({goalsFile, named.line,
                          quoted + ": the parameter is " + std::string(KindName(found->second.kind)) +
                              ", not a length: only lengths may vary"});
    }
  }
  return problems;
}

}  // namespace korvane
