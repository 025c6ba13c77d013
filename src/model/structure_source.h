#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The ending of a structure description's name (NAME.kvs.toml); any other path names a structure
// file (NAME.iv).
inline constexpr std::string_view kDescriptionSuffix = ".kvs.toml";

// True when path names a structure description.
bool IsDescriptionPath(std::string_view path);

// The path the outputs of an analysis of path are named after, by appending ".spv", ".gdv", ...:
// NAME for NAME.kvs.toml, else the path without its last three characters (NAME for NAME.iv), as
// structure files' outputs have always been named; empty for a path of three characters or fewer.
std::string OutputStem(const std::string& path);

}  // namespace korvane
