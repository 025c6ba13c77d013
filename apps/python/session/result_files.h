#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "analysis/frequency_point.h"

namespace korvane::python {

// The text of the results file (.spv) of the points: the header with the interval count (the sweep's
// M; for a list of frequencies, their number less one) and a line per point, the bytes the
// command-line tool writes for the same structure file.
std::string ResultsFileText(int intervalCount, std::span<const PointResult> points);

// The text of the group-delay file (.gdv) the command-line tool derives from that results file.
std::string GroupDelayFileText(const std::string& resultsText);

// A file that could not be created or written: what went wrong ("Cannot create the results file"),
// the path and the system's error number.
class OutputFileError : public std::runtime_error {
 public:
  OutputFileError(const std::string& what, std::string path, int error)
      : std::runtime_error(what), path_(std::move(path)), error_(error) {}
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int error_;
};

// Writes text to path in binary mode (created or truncated). Throws OutputFileError on failure, with
// `what` naming the file ("results file").
void WriteTextFile(const std::string& path, const std::string& text, const char* what);

}  // namespace korvane::python
