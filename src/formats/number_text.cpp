#include "formats/number_text.h"

#include <charconv>

#include "base/fixed_field.h"

namespace korvane {

namespace {

// Room for any double in exponent form or in its shortest text.
constexpr std::size_t kLongestNumber = 64;

template <typename... Format>
void Append(std::string& text, double value, Format... format) {
  char digits[kLongestNumber];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value, format...);
  text.append(digits, result.ptr);
}

}  // namespace

void AppendFrequencyGHz(std::string& text, double frequency) {
  // The results file's field writer, without its padding.
  char field[kLongestFixedField];
  text.append(field, PutFixedField(field, frequency * 1e-9, 12, 0));
}

void AppendExponent(std::string& text, double value) { Append(text, value, std::chars_format::scientific, 12); }

void AppendShortest(std::string& text, double value) { Append(text, value); }

}  // namespace korvane
