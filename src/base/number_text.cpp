#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace korvane {

namespace {

// The most characters of the shortest text of a double ("-2.2250738585072014e-308") or of an integer.
constexpr std::size_t kLongestShortText = 32;

// The most characters of a text of at most digits significant digits or of digits decimals in
// exponent form: a sign, the digits, the point and an exponent of "e-308" (negative: 6 digits).
constexpr std::size_t LongestPrecisionText(int digits) {
  return 8 + static_cast<std::size_t>(digits >= 0 ? digits : 6);
}

// The magnitude from which a report gives a value in its shortest text.
constexpr double kShortestFromMagnitude = 1e16;

[[noreturn]] void ThrowCut() { throw std::length_error("a number text did not fit the room reserved for it"); }

// Converts into [first, last), which has the room the format needs; returns the end.
template <typename Value, typename... Format>
char* Convert(char* first, char* last, Value value, Format... format) {
  const std::to_chars_result result = std::to_chars(first, last, value, format...);
  if (result.ec != std::errc()) ThrowCut();
  return result.ptr;
}

// Appends the text of value, converted in place at the end of text with room of size characters.
template <typename Value, typename... Format>
void AppendConverted(std::string& text, std::size_t room, Value value, Format... format) {
  const std::size_t start = text.size();
  text.resize(start + room);
  char* const first = text.data() + start;
  char* const end = Convert(first, first + room, value, format...);
  text.resize(start + static_cast<std::size_t>(end - first));
}

}  // namespace

char* PutFixedNumberText(char* out, double value, int decimals) {
  return Convert(out, out + LongestFixedText(decimals), value, std::chars_format::fixed, decimals);
}

void AppendIntegerText(std::string& text, long long value) { AppendConverted(text, kLongestShortText, value); }

void AppendShortestNumberText(std::string& text, double value) { AppendConverted(text, kLongestShortText, value); }

void AppendFixedNumberText(std::string& text, double value, int decimals) {
  AppendConverted(text, LongestFixedText(decimals), value, std::chars_format::fixed, decimals);
}

void AppendExponentNumberText(std::string& text, double value, int decimals) {
  AppendConverted(text, LongestPrecisionText(decimals), value, std::chars_format::scientific, decimals);
}

std::string IntegerText(long long value) {
  std::string text;
  AppendIntegerText(text, value);
  return text;
}

std::string ShortestNumberText(double value) {
  std::string text;
  AppendShortestNumberText(text, value);
  return text;
}

std::string FixedNumberText(double value, int decimals) {
  std::string text;
  AppendFixedNumberText(text, value, decimals);
  return text;
}

std::string ReportNumberText(double value, int decimals) {
  return std::fabs(value) >= kShortestFromMagnitude ? ShortestNumberText(value) : FixedNumberText(value, decimals);
}

std::string QuotedNumberText(double value, int decimals) {
  std::string text = ReportNumberText(value, decimals);
  double readBack = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), readBack);
  const bool same = read.ec == std::errc() && read.ptr == text.data() + text.size() && readBack == value;
  return same || !std::isfinite(value) ? text : ShortestNumberText(value);
}

std::string SignificantNumberText(double value, int digits) {
  std::string text;
  AppendConverted(text, LongestPrecisionText(digits), value, std::chars_format::general, digits);
  return text;
}

std::string MessageNumberText(double value) { return SignificantNumberText(value, 12); }

std::string ExponentNumberText(double value, int decimals) {
  std::string text;
  AppendExponentNumberText(text, value, decimals);
  return text;
}

}  // namespace korvane
