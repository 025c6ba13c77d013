#include "base/number_syntax.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace korvane {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos;
}

// Takes an optional sign ('+' or '-') at text[pos], advancing pos past it; true when it is '-'.
bool TakeSign(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  return text[pos++] == '-';
}

// Decimal order of magnitude of a valid unsigned real (the power of ten of its first nonzero digit),
// saturated far outside the range of double; only its sign is used.
long long DecimalOrder(std::string_view number) {
  std::size_t i = 0;
  long long leadingDigits = 0;  // digits before the point, from the first nonzero one
  long long fractionZeros = 0;  // zeros after the point before the first nonzero digit
  bool seenNonzero = false;
  for (; i < number.size() && IsDigit(number[i]); ++i) {
    if (number[i] != '0') seenNonzero = true;
    if (seenNonzero) ++leadingDigits;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && IsDigit(number[i]); ++i) {
      if (!seenNonzero && number[i] == '0')
        ++fractionZeros;
      else
        seenNonzero = true;
    }
  }
  long long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    const bool negativeExponent = TakeSign(number, i);
    for (; i < number.size() && IsDigit(number[i]); ++i) {
      if (exponent < 1000000000LL) exponent = exponent * 10 + (number[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  const long long order = leadingDigits > 0 ? leadingDigits - 1 : -(fractionZeros + 1);
  return order + exponent;
}

}  // namespace

bool ParseInteger(std::string_view text, std::size_t& pos, int& value) {
  std::size_t cursor = pos;
  const bool negative = TakeSign(text, cursor);
  const std::size_t digitsBegin = cursor;
  const std::size_t digitsEnd = SkipDigits(text, cursor);
  if (digitsEnd == digitsBegin) return false;

  // Accumulate as a negative number so that the smallest int is representable.
  long long magnitude = 0;
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : static_cast<long long>(std::numeric_limits<int>::max());
  for (std::size_t i = digitsBegin; i < digitsEnd; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<int>(negative ? -magnitude : magnitude);
  pos = digitsEnd;
  return true;
}

bool ParseReal(std::string_view text, std::size_t& pos, double& value) {
  std::size_t cursor = pos;
  const bool negative = TakeSign(text, cursor);
  const std::size_t mantissaBegin = cursor;
  const std::size_t integerEnd = SkipDigits(text, cursor);
  const bool hasIntegerDigits = integerEnd > mantissaBegin;
  cursor = integerEnd;
  bool hasFractionDigits = false;
  if (cursor < text.size() && text[cursor] == '.') {
    const std::size_t fractionEnd = SkipDigits(text, cursor + 1);
    hasFractionDigits = fractionEnd > cursor + 1;
    if (hasIntegerDigits || hasFractionDigits) cursor = fractionEnd;
  }
  if (!hasIntegerDigits && !hasFractionDigits) return false;

  if (cursor < text.size() && (text[cursor] == 'e' || text[cursor] == 'E')) {
    std::size_t exponent = cursor + 1;
    TakeSign(text, exponent);
    const std::size_t exponentEnd = SkipDigits(text, exponent);
    if (exponentEnd > exponent) cursor = exponentEnd;
  }

  // from_chars takes no leading '+'; the sign is applied afterwards, so "-0" stays -0.0.
  const char* first = text.data() + mantissaBegin;
  const char* last = text.data() + cursor;
  double magnitude = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, magnitude, std::chars_format::general);
  if (result.ptr != last) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range is an overflow (not a number) or an underflow below the smallest subnormal,
    // which reads as zero, as the C library reads it.
    if (DecimalOrder(text.substr(mantissaBegin, cursor - mantissaBegin)) >= 0) return false;
    magnitude = 0.0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(magnitude)) return false;
  value = negative ? -magnitude : magnitude;
  pos = cursor;
  return true;
}

}  // namespace korvane
