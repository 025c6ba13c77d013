/*
 * Binds the four 2-port options to a parser and turns their values into one set of output names
 * per structure file. AddTwoPortOptions keeps references into the caller's options, so that object
 * must outlive parsing, and PlanTwoPortOutputs reads it afterwards. Planning goes input by input
 * and stops at the first refusal, so planned may be only partly filled and is usable only after
 * true.
 */
#include "cli/two_port_options.h"

#include <ostream>
#include <utility>

#include "base/file_identity.h"
#include "cli/safe_paths.h"

namespace korvane::cli {

namespace {

constexpr const char* kUsagePrefix = "korvane: ";

// Refuses an empty path, which would name no file.
const CLI::Validator kNotEmpty(
    [](std::string& path) { return path.empty() ? std::string("an empty path names no file") : std::string(); },
    "PATH");

// True after a usage error when path would overwrite an input or an output planned before it.
bool Collides(const std::string& path, const std::vector<std::string>& inputs,
              const std::vector<korvane::OutputNames>& outputs, const std::vector<std::string>& earlier,
              std::ostream& err) {
  for (const std::string& input : inputs) {
    if (korvane::SameFile(path, input)) {
      err << kUsagePrefix << "the output file " << path << " would overwrite the structure file " << input << "\n";
      return true;
    }
  }
  for (const korvane::OutputNames& names : outputs) {
    // Pair deduction turns both literals into const char*, so the two elements share the one type
    // that the braced list needs.
    for (const auto& [other, what] : {std::pair{&names.results, "results"}, std::pair{&names.groupDelay, "group-delay"}}) {
      if (korvane::SameFile(path, *other)) {
        err << kUsagePrefix << "the output file " << path << " would overwrite the " << what << " file " << *other
            << "\n";
        return true;
      }
    }
  }
  for (const std::string& other : earlier) {
    if (korvane::SameFile(path, other)) {
      err << kUsagePrefix << "two outputs would write the same file " << other << " and " << path << "\n";
      return true;
    }
  }
  return false;
}

}  // namespace

void AddTwoPortOptions(CLI::App& app, TwoPortOptions& options) {
  app.add_flag("--touchstone", options.touchstone,
               "Also write the full 2-port as a Touchstone file beside each input (last three characters "
               "replaced with \".s2p\")");
  // An empty value has to fail here, because planning reads an empty path as the option not given.
  app.add_option("--s2p", options.s2pPath, "Touchstone file to write (only with a single structure file)")
      ->check(kNotEmpty);
  app.add_flag("--csv", options.csv,
               "Also write the full 2-port with the signed group delay as a CSV table beside each input (last "
               "three characters replaced with \".csv\")");
  app.add_option("--csv-file", options.csvPath, "CSV table to write (only with a single structure file)")
      ->check(kNotEmpty);
}

bool PlanTwoPortOutputs(const TwoPortOptions& options, const std::vector<std::string>& inputs,
                        const std::vector<korvane::OutputNames>& outputs, const std::vector<std::string>& otherOutputs,
                        std::vector<korvane::TwoPortOutputs>& planned, std::ostream& err) {
  planned.assign(inputs.size(), {});
  // An empty input list is refused too, since the path would then belong to nothing.
  if ((!options.s2pPath.empty() || !options.csvPath.empty()) && inputs.size() != 1) {
    err << kUsagePrefix << "--s2p and --csv-file need exactly one structure file\n";
    return false;
  }
  // Grows with each accepted path, so later outputs are checked against it: with --touchstone,
  // a.iv and a.xy both derive a.s2p, and the second is refused.
  std::vector<std::string> earlier = otherOutputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    korvane::TwoPortOutputs& names = planned[i];
    // An explicit path wins over the flag, so --s2p together with --touchstone gives one
    // Touchstone file, at the --s2p path.
    if (!options.s2pPath.empty()) {
      names.touchstone = options.s2pPath;
    } else if (options.touchstone) {
      names.touchstone = korvane::DeriveTouchstoneName(inputs[i]);
    }
    if (!options.csvPath.empty()) {
      names.table = options.csvPath;
    } else if (options.csv) {
      names.table = korvane::DeriveTableName(inputs[i]);
    }
    for (const std::string* path : {&names.touchstone, &names.table}) {
      if (path->empty()) continue;
      if (!CheckOutputPaths({*path}, kUsagePrefix, err)) return false;
      // Compares with the whole input list, as the output of one input could overwrite another.
      if (Collides(*path, inputs, outputs, earlier, err)) return false;
      earlier.push_back(*path);
    }
  }
  return true;
}

}  // namespace korvane::cli
