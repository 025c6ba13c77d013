#pragma once

#include <string>

// What the output files must hold, as the tests and the fuzzer check them. Written out here, apart
// from the writers, so that a change to a writer shows as a difference.

namespace testing_support {

// The five header lines of a results file (*.spv) with count as its number of points.
std::string ResultsFileHeader(long long count);

// The four header lines of a group-delay file (*.gdv) with count as its number of points.
std::string GroupDelayFileHeader(long long count);

// True when text holds "nan" or "inf" in any letter case: a NaN or an infinity written as a number.
bool HoldsNanOrInfinity(const std::string& text);

}  // namespace testing_support
