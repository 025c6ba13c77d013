/*
 * Classifies a path by its ending alone, without opening the file, and cuts that ending off to
 * name outputs.
 */
#include "model/structure_source.h"

namespace korvane {

bool IsDescriptionPath(std::string_view path) {
  // Strictly longer, so a bare ".kvs.toml" does not count as a description.
  return path.size() > kDescriptionSuffix.size() && path.ends_with(kDescriptionSuffix);
}

std::string OutputStem(const std::string& path) {
  if (IsDescriptionPath(path)) return path.substr(0, path.size() - kDescriptionSuffix.size());
  // The three characters are not checked: "a.json" gives "a.j".
  return path.size() > 3 ? path.substr(0, path.size() - 3) : "";
}

}  // namespace korvane
