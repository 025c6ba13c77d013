#pragma once

#include <string>

namespace korvane::cli {

// The warning for an analysis input whose name does not end in ".iv", naming the outputs it will
// write; empty for a name that does.
std::string NameWarningLine(const std::string& file, const std::string& results, const std::string& groupDelay);

}  // namespace korvane::cli
