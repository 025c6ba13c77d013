#pragma once

#include <optional>
#include <string>

#include "analysis/run_options.h"
#include "analysis/self_check.h"
#include "analysis/workers.h"

namespace korvane {

// The self-check of the structure file at path without writing anything: its sweep with options (the
// points the self-check chooses from), then the check, on the default path with the extended
// analysis's own estimate too. Empty when the file cannot be analysed or there is nothing to check.
std::optional<SelfCheck> CheckAccuracyOfFile(const std::string& path, const RunOptions& options, int jobs = kAllCores);

// What korvane check prints of it: "FILE: self-check: at the file's counts accuracy about ...;
// --extended: accuracy about ..." (the extended analysis's alone when it was checked), and a line break.
std::string AccuracyCheckLine(const std::string& file, const SelfCheck& check);

}  // namespace korvane
