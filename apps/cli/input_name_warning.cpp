/*
 * Builds the text that warns about an unexpected input name and leaves the printing to the caller.
 */
#include "cli/input_name_warning.h"

#include "model/structure_source.h"

namespace korvane::cli {

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

std::string NameWarningLine(const std::string& file, const std::string& results, const std::string& groupDelay) {
  // Structure descriptions are exempt as well; the empty string stands for no warning, so there is
  // no stray line break.
  if (EndsWith(file, ".iv") || korvane::IsDescriptionPath(file)) return "";
  return "korvane: warning: " + file +
         ": the name does not end in .iv, and the outputs are named by replacing its last three characters: " +
         results + " and " + groupDelay + "\n";
}

}  // namespace korvane::cli
