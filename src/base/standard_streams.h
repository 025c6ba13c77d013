#pragma once

#include <string>

namespace korvane {

// Flushes standard output and standard error (the C++ streams and C's) and tells whether all that was
// written to them reached their files. Empty when it did, else what failed, to follow "error writing":
// "standard output: No space left on device".
std::string StandardStreamFailure();

}  // namespace korvane
