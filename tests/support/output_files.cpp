/*
 * Builds the expected opening text of two kinds of output file and searches output for non-finite
 * numbers.
 */
#include "support/output_files.h"

#include <algorithm>
#include <cctype>

namespace testing_support {

std::string ResultsFileHeader(long long count) {
  return "Number of frequency points :\n" + std::to_string(count) +
         "\n\n         Freq. (GHz)          |S11| (dB)          |S12| (dB)             Ph(S12)\n\n";
}

std::string GroupDelayFileHeader(long long count) {
  return "Number of frequency points :\n" + std::to_string(count) +
         "\n\n           Freq. (GHz)      Group Delay (ns)\n\n";
}

bool HoldsNanOrInfinity(const std::string& text) {
  std::string lower = text;
  // Taking unsigned char keeps bytes above 127 from reaching tolower as negative values, which is
  // undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Matches anywhere, so a word such as "Info" counts too.
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

}  // namespace testing_support
