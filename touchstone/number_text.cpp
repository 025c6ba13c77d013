#include "touchstone/number_text.h"

#include <charconv>

namespace korvane {

namespace {

// Room for any double in fixed notation with 12 decimals: 309 digits, a sign and the point.
constexpr std::size_t kLongestNumber = 330;

template <typename... Format>
void Append(std::string& text, double value, Format... format) {
  char digits[kLongestNumber];
  const std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, value, format...);
  text.append(digits, result.ptr);
}

}  // namespace

void AppendFrequencyGHz(std::string& text, double frequency) {
  Append(text, frequency * 1e-9, std::chars_format::fixed, 12);
}

void AppendExponent(std::string& text, double value) { Append(text, value, std::chars_format::scientific, 12); }

void AppendShortest(std::string& text, double value) { Append(text, value); }

}  // namespace korvane
