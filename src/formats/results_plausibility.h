#pragma once

#include <string>
#include <vector>

#include "formats/results_table.h"

namespace korvane {

// The largest |S11| or |S21| (dB) a results table of a passive structure plausibly holds: a little
// above 0 dB for the rounding of a lossless match.
inline constexpr double kHighestPlausibleDb = 0.1;

// What makes a results table implausible though it reads: frequencies that do not ascend (two runs
// written into one file, a file edited by hand) and magnitudes above kHighestPlausibleDb. One text
// per kind, naming the first point and its line; none for a plausible table.
std::vector<std::string> ResultsTableWarnings(const ResultsTable& table);

}  // namespace korvane
