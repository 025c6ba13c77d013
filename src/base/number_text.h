#pragma once

#include <cstddef>
#include <string>

namespace korvane {

// Every text of a number in KORVANE's files, reports and messages, independent of the process
// locale. Each is the whole number: the room it needs is reserved, and a conversion that fails
// anyway throws std::length_error instead of leaving a cut or unwritten buffer. A non-finite value
// is written as std::to_chars writes it ("inf", "-inf", "nan", "-nan"); the number syntax of the
// files (base/number_syntax.h) reads none of those as a number.

// The most characters of a double in fixed-point notation with decimals digits after the point:
// 309 digits before the point, a sign, the point and the decimals.
// (A negative count of decimals means 6, as for std::to_chars.)
constexpr std::size_t LongestFixedText(int decimals) {
  return 309 + 2 + static_cast<std::size_t>(decimals >= 0 ? decimals : 6);
}

// The decimal text of an integer.
std::string IntegerText(long long value);

// The shortest text that reads back to exactly value ("22.86", "1e+80").
std::string ShortestNumberText(double value);

// value in fixed-point notation with decimals digits after the point ("0.500000"); a value beyond
// 1e17 or so is written with all its digits, exactly, so it reads back to the same double.
std::string FixedNumberText(double value, int decimals);

// value for a report: in fixed-point notation with decimals digits after the point, except a value
// of 1e16 or more in magnitude, whose fixed-point digits would be noise of its last bits: that one in
// its shortest text ("1e+80"). Either reads back to value where it has no more digits than shown.
std::string ReportNumberText(double value, int decimals);

// A number the user gave, quoted back: as ReportNumberText when that reads back to exactly value
// ("-23.00" for -23), else its shortest text ("1e-09", "0.0125"), so that it always reads back.
std::string QuotedNumberText(double value, int decimals);

// value with at most digits significant digits, in fixed-point or exponent form, whichever is
// shorter ("0.1", "1e+62"), as printf's %g writes it.
std::string SignificantNumberText(double value, int digits);

// A real quoted in a message: up to 12 significant digits, the precision of the structure
// file's numbers as people write them ("22.86", "1e+300").
std::string MessageNumberText(double value);

// value in exponent form with decimals digits after the point ("8.181307075198e-01").
std::string ExponentNumberText(double value, int decimals);

// The same texts appended to text.
void AppendIntegerText(std::string& text, long long value);
void AppendShortestNumberText(std::string& text, double value);
void AppendFixedNumberText(std::string& text, double value, int decimals);
void AppendExponentNumberText(std::string& text, double value, int decimals);

// Writes the fixed-point text of value at out, which has room for LongestFixedText(decimals)
// characters, and returns the end: the form for writers that fill a line buffer.
char* PutFixedNumberText(char* out, double value, int decimals);

}  // namespace korvane
