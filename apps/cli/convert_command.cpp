/*
 * Turns a structure file into a description or a description into a structure file, the two names
 * deciding which. The arguments are checked first, then IN is read whole, converted in memory by
 * Converted, and OUT is written last. A conversion that fails therefore leaves OUT untouched.
 */
#include "cli/convert_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "base/message_box.h"
#include "cli/batch.h"
#include "cli/command_parse.h"
#include "cli/safe_paths.h"
#include "base/file_identity.h"
#include "formats/output_file.h"
#include "model/description_reader.h"
#include "model/description_writer.h"
#include "model/structure_source.h"
#include "model/structure_text.h"

namespace {

constexpr const char* kUsagePrefix = "korvane convert: ";

int Usage(const std::string& text) {
  std::cerr << kUsagePrefix << text << "\n" << kUsagePrefix << "run 'korvane convert --help' for the usage\n";
  return kExitUsage;
}

// The text OUT is to hold, or empty after the messages (on standard error through the sink).
std::optional<std::string> Converted(const std::string& in, const std::string& text, korvane::MessageSink& sink) {
  // IN alone decides the direction here, because the caller has already made sure that OUT is of
  // the other kind.
  if (!korvane::IsDescriptionPath(in)) {
    return korvane::DescribeStructureText(text, std::filesystem::path(in).filename().string(), sink);
  }
  std::optional<korvane::CompiledDescription> compiled = korvane::CompileDescription(text, in, sink);
  if (!compiled) return std::nullopt;
  // Only a warning: the conversion goes on, and the printed options let the user repeat the
  // accuracy that the structure file cannot carry.
  if (compiled->accuracy.extended) {
    std::cerr << "korvane: warning: " << in
              << ": accuracy = \"extended\" is not held by a structure file: analyse it with --extended";
    // A basis of 0 means there are no counts to repeat, so the hint stays at --extended. Counts of
    // 60, 400 and 20 add " --counts 60/400/20".
    if (compiled->accuracy.basis > 0) {
      std::cerr << " --counts " << compiled->accuracy.basis << "/" << compiled->accuracy.kernel << "/"
                << compiled->accuracy.modes;
    }
    std::cerr << "\n";
  }
  // A member is not moved implicitly on return, so std::move spares a copy of the whole text.
  return std::move(compiled->structureText);
}

}  // namespace

int RunConvertCommand(int argc, char** argv) {
  CLI::App app{
      "Converts a structure file (*.iv) to a structure description (*.kvs.toml: named dimensions, units,\n"
      "expressions; docs/description.md) or a description to the structure file it stands for, the\n"
      "direction from the names. A structure file converted and back gives the same bytes.",
      "korvane convert"};
  std::string in;
  std::string out;
  app.add_option("file", in, "Structure file or description to convert")->required();
  app.add_option("-o,--output", out, "File to write: NAME.kvs.toml for a description, else a structure file")
      ->required();
  app.footer("Exit status: 0 written, 1 IN cannot be converted (nothing is written), 2 usage error.");
  if (const int status = ParseCommandArguments(app, argc, argv, kUsagePrefix, "convert"); status >= 0) return status;
  // Equal answers mean two descriptions or two structure files; either way there is no direction
  // to convert in.
  if (korvane::IsDescriptionPath(in) == korvane::IsDescriptionPath(out)) {
    return Usage("one of IN and OUT must be a description (*.kvs.toml) and the other a structure file");
  }
  if (!CheckInputPaths({in}, kUsagePrefix, std::cerr) || !CheckOutputPaths({out}, kUsagePrefix, std::cerr)) {
    return kExitUsage;
  }
  // The names already differ in kind at this point, so this is about two names that lead to one
  // file, such as a link. Writing OUT would then replace the input.
  if (korvane::SameFile(in, out)) return Usage("IN and OUT are the same file");
  std::string text;
  if (!korvane::ReadWholeTextFile(in, text)) {
    std::cerr << "korvane: error: cannot read " << in << "\n";
    return kExitAnalysisFailed;
  }
  korvane::MessageBoxSink sink;
  const std::optional<std::string> converted = Converted(in, text, sink);
  if (!converted) return kExitAnalysisFailed;
  if (!korvane::WriteOutputFile(out, *converted, "converted file", sink)) return kExitAnalysisFailed;
  return kExitSuccess;
}
