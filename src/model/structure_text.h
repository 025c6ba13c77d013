#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// Sequential reading of a structure file held in memory, with the line number of every position.
// Line breaks are LF or CR LF; a CR LF counts as one character.

// Reads the whole file at path into text. Returns false when it cannot be opened or read
// (a directory included).
bool ReadWholeTextFile(const std::string& path, std::string& text);

// The most bytes a structure file may hold: a structure of the largest extended counts and every
// discontinuity is a few hundred kilobytes.
inline constexpr std::size_t kMaxStructureFileBytes = 16u << 20;  // 16 MiB

// Reads the file at path into text, at most limit bytes: sets tooLarge (and returns false) when it
// holds more, without reading further. Returns false as well when it cannot be opened or read.
bool ReadTextFileWithin(const std::string& path, std::size_t limit, std::string& text, bool& tooLarge);

// Where a read stands in the text, and on which line (1-based).
struct TextCursor {
  std::string_view text;
  std::size_t pos = 0;
  long long line = 1;
};

// Skips blanks, tabs and line breaks (so also whole blank lines).
void SkipWhiteSpace(TextCursor& cursor);

// Skips white space, then converts an integer. On failure the cursor stands where the number
// should have begun.
bool ReadIntegerAfterSpace(TextCursor& cursor, int& value);

// Skips white space, then converts a real. On failure as above.
bool ReadRealAfterSpace(TextCursor& cursor, double& value);

// Consumes characters up to and including the next line break, or up to the end of the text.
// Returns false, leaving the cursor where it stood, when limit characters would be consumed
// without having reached a line break (an over-long line).
bool SkipLine(TextCursor& cursor, int limit);

// The line a failed read stopped on: the cursor's line, or at the end of the text the last line
// of the file, with atEnd set.
long long FailedReadLine(const TextCursor& cursor, bool& atEnd);

}  // namespace korvane
