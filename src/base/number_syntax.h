#pragma once

#include <cstddef>
#include <string_view>

namespace korvane {

// The number syntax of KORVANE's text files, independent of the process locale.
//   integer: [+-]digits, within the range of int
//   real:    [+-]digits[.[digits]] or [+-].digits, optionally followed by e or E, an optional sign
//            and digits (an e not followed by digits is not part of the number)
// "nan", "inf", hexadecimal forms, a real that overflows and an integer out of range are not numbers.
// Both parse at text[pos] (no white space is skipped) and on success advance pos past the number;
// on failure pos is unchanged.

bool ParseInteger(std::string_view text, std::size_t& pos, int& value);

bool ParseReal(std::string_view text, std::size_t& pos, double& value);

}  // namespace korvane
