#pragma once

#include <CLI/CLI.hpp>
#include <string_view>

// Parses a command's arguments with app. Returns -1 when the command is to go on; 0 after --help
// (the help on standard output); 2 after a usage error, written to standard error as
// "PREFIXwhat is wrong" and "PREFIXrun 'korvane COMMAND --help' for the usage".
int ParseCommandArguments(CLI::App& app, int argc, char** argv, std::string_view prefix, std::string_view command);
