#pragma once

#include <string>
#include <vector>

#include "support/test_support.h"

// The command-line tool (KORVANE_CLI_PATH, defined for the test programs that run it) as a child
// process in folder, as RunProgram runs it.
inline testing_support::ProcessResult RunKorvane(const testing_support::TemporaryFolder& folder,
                                                 const std::vector<std::string>& arguments) {
  return testing_support::RunProgram(KORVANE_CLI_PATH, arguments, folder);
}
