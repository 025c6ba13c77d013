#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

// Scanning of KORVANE's text files held in memory: white space between values, and lines taken
// up to a length limit. Line breaks are LF or CR LF; a lone CR is an ordinary character.

// True for a blank, tab, line feed, vertical tab, form feed or carriage return.
bool IsWhiteSpace(char c);

// The first position at or after pos that is not white space (the end of the text when none is).
std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos);

// Where a line taken by SkipLineText ends.
struct LineSkip {
  std::size_t end = 0;          // the position after what was taken
  bool lineBreakTaken = false;  // the take ended with a line break (LF or CR LF), taken with it
};

// Takes the characters of the line at pos up to and including its line break, but at most
// maxCharacters before the break: a longer line is taken only that far, without its break. The
// end of the text also ends the take.
LineSkip SkipLineText(std::string_view text, std::size_t pos, std::size_t maxCharacters);

}  // namespace korvane
