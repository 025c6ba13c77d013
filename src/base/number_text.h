#pragma once

#include <string>

namespace korvane {

// The decimal text of an integer, for messages and notes.
std::string IntegerText(long long value);

// The shortest text that reads back to exactly value (std::to_chars), independent of the locale.
std::string ShortestNumberText(double value);

}  // namespace korvane
