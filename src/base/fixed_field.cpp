/*
 * Pads text and numbers to column widths, with Padding as the one rule for both. Text as long as
 * its field or longer gets no blanks and is not cut.
 */
#include "base/fixed_field.h"

#include <algorithm>

namespace korvane {

namespace {

// The blanks that right-align a text of length characters in a field of width characters.
std::size_t Padding(std::size_t length, int width) {
  // A negative width counts as 0; cast directly it would become a huge field.
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  return length < field ? field - length : 0;
}

}  // namespace

void AppendRightAligned(std::string& line, std::string_view text, int width) {
  line.append(Padding(text.size(), width), ' ');
  line.append(text);
}

void AppendLeftAligned(std::string& line, std::string_view text, int width) {
  line.append(text);
  line.append(Padding(text.size(), width), ' ');
}

char* PutFixedField(char* out, double value, int decimals, int width) {
  char digits[kLongestFixedField];
  // Formatted aside first, because the length decides the blanks: "1.50" in width 8 gets four.
  char* const end = PutFixedNumberText(digits, value, decimals < kMaxFieldDecimals ? decimals : kMaxFieldDecimals);
  out = std::fill_n(out, Padding(static_cast<std::size_t>(end - digits), width), ' ');
  return std::copy(digits, end, out);
}

}  // namespace korvane
