#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Text made safe for a comment line of a Touchstone file: characters outside printable ASCII
// become '?' (a tab a blank), and the words readers take for the per-point normalisation lines,
// "Gamma" and "Port Impedance", are written in lower case.
std::string CommentText(std::string_view text);

}  // namespace korvane
