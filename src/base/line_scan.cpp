/*
 * Steps through text by index without copying it, returning the position to go on from.
 */
#include "base/line_scan.h"

namespace korvane {

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t SkipWhiteSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
  return pos;
}

LineSkip SkipLineText(std::string_view text, std::size_t pos, std::size_t maxCharacters) {
  std::size_t taken = 0;
  while (pos < text.size()) {
    if (text[pos] == '\n') return {pos + 1, true};
    if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return {pos + 2, true};
    // Tested after the line breaks, so a line of exactly the limit still loses its break: "abc\n"
    // with limit 3 ends at 4.
    if (taken == maxCharacters) return {pos, false};
    ++pos;
    ++taken;
  }
  return {pos, false};
}

}  // namespace korvane
