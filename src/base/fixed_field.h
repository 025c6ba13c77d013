#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/number_text.h"

namespace korvane {

// Right-aligned fields of fixed width, the layout of the results and group-delay files. Numbers
// are written in fixed-point notation, independent of the process locale.

// The most decimals a fixed-point field takes.
inline constexpr int kMaxFieldDecimals = 17;

// The longest fixed-point text of a double in a field.
inline constexpr std::size_t kLongestFixedField = LongestFixedText(kMaxFieldDecimals);

// Appends text to line right-aligned in a field of width characters (in full when it is longer).
void AppendRightAligned(std::string& line, std::string_view text, int width);

// Appends text to line left-aligned in a field of width characters (in full when it is longer).
void AppendLeftAligned(std::string& line, std::string_view text, int width);

// Writes value in fixed-point notation with decimals digits after the point (at most
// kMaxFieldDecimals) at out, right-aligned in a field of width characters (in full when it is
// longer), and returns the end. out has room for kLongestFixedField characters, or width if more.
char* PutFixedField(char* out, double value, int decimals, int width);

}  // namespace korvane
