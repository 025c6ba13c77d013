#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace korvane::cli {

// Parses a command's arguments with app. Returns -1 when the command is to go on; 0 after --help
// (the help on standard output); 2 after a usage error, written to standard error as
// "PREFIXwhat is wrong" and "PREFIXrun 'korvane COMMAND --help' for the usage".
// Refuses a real option's text that is not a finite number ("nan", "inf", "1e999") as a usage error
// naming the option. Put it before a range check, which a NaN would pass.
CLI::Validator FiniteNumber();

// The text an option was given as (its last), to quote a value back as the user wrote it.
std::string GivenText(const CLI::Option& option);

int ParseCommandArguments(CLI::App& app, int argc, char** argv, std::string_view prefix, std::string_view command);

}  // namespace korvane::cli
