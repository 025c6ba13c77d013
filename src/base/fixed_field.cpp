#include "base/fixed_field.h"

#include <algorithm>
#include <charconv>

namespace korvane {

namespace {

// The blanks that right-align a text of length characters in a field of width characters.
std::size_t Padding(std::size_t length, int width) {
  const std::size_t field = width > 0 ? static_cast<std::size_t>(width) : 0;
  return length < field ? field - length : 0;
}

}  // namespace

void AppendRightAligned(std::string& line, std::string_view text, int width) {
  line.append(Padding(text.size(), width), ' ');
  line.append(text);
}

char* PutFixedField(char* out, double value, int decimals, int width) {
  char digits[kLongestFixedField];
  const std::to_chars_result result =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  out = std::fill_n(out, Padding(static_cast<std::size_t>(result.ptr - digits), width), ' ');
  return std::copy(digits, result.ptr, out);
}

}  // namespace korvane
