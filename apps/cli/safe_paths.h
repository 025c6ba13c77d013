#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace korvane::cli {

// Which paths the command-line tool reads and writes. An input must be a regular file or a
// symbolic link to one, an output that exists a regular file (or a link to one); anything else (a
// device, a FIFO, a socket, a directory, "-" for a standard stream) is refused before anything is
// written. A path that does not exist is no concern here: the analysis reports an input it cannot
// open, and creates an output.

// Empty when path may be read as a structure file, else why not, to follow the path in a message
// ("is a directory, not a regular file").
std::string WhyNotAnInput(const std::string& path);

// Empty when path may be written as an output file, else why not.
std::string WhyNotAnOutput(const std::string& path);

// Writes "PREFIX the structure file 'PATH' WHY" to err for the first input that may not be read;
// returns whether every one may.
bool CheckInputPaths(const std::vector<std::string>& paths, const char* prefix, std::ostream& err);

// The same for outputs: "PREFIX the output file 'PATH' WHY".
bool CheckOutputPaths(const std::vector<std::string>& paths, const char* prefix, std::ostream& err);

}  // namespace korvane::cli
