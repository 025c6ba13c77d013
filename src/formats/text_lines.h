#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "formats/read_report.h"

namespace korvane {

// A text file split into lines for the readers of files written back: LF or CR LF breaks, the line
// numbers 1-based, and whether the last line had a line break.
struct TextLines {
  std::vector<std::string_view> lines;
  bool lastLineBroken = true;  // the text ends with a line break (or is empty)
};

// Splits text (which must outlive the result) into its lines.
TextLines SplitLines(std::string_view text);

// Largest file a reader takes: far above any sweep the analysis writes (a million points make an
// 81 MB results file), so that no path (a device, a huge file) makes a reader run out of memory.
inline constexpr std::size_t kReadbackSizeLimit = std::size_t{1} << 30;

// Reads the regular file at path whole into text. Returns false with a failed report naming the
// path when it does not exist, is not a regular file, cannot be read or passes kReadbackSizeLimit;
// what names the kind of file in the message ("results file").
bool ReadFileForReadback(const std::string& path, const char* what, std::string& text, ReadReport& report);

// Splits line into its fields separated by blanks and tabs.
std::vector<std::string_view> SplitFields(std::string_view line);

// Converts a whole field to a finite real in the number syntax of KORVANE's files.
bool ParseField(std::string_view field, double& value);

// The line with blanks, tabs and line-end characters trimmed from both ends.
std::string_view Trimmed(std::string_view line);

// field for a message: at most 24 characters, in quotes.
std::string Quoted(std::string_view field);

// "path: line N: what" (line 0: "path: what").
std::string LineMessage(const std::string& path, std::size_t line, const std::string& what);

}  // namespace korvane
