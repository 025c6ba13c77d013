/*
 * Cleans free text byte by byte and then lowers two reserved phrases, so a multi-byte character
 * becomes several question marks.
 */
#include "formats/comment_text.h"

namespace korvane {

namespace {

void LowerEvery(std::string& text, std::string_view word, std::string_view lower) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + lower.size())) {
    text.replace(at, word.size(), lower);
  }
}

}  // namespace

std::string CommentText(std::string_view text) {
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\t') {
      safe += ' ';
    } else if (u < 0x20 || u > 0x7e) {
      safe += '?';
    } else {
      safe += c;
    }
  }
  // Done after the loop, so that "Port" and "Impedance" parted by a tab, now a blank, are caught
  // too.
  LowerEvery(safe, "Gamma", "gamma");
  LowerEvery(safe, "Port Impedance", "port impedance");
  return safe;
}

}  // namespace korvane
