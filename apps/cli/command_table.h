#pragma once

#include <string_view>
#include <vector>

namespace korvane::cli {

// A command of the tool, run as `korvane NAME [OPTIONS] ARGS...` when NAME is the first argument.
// A structure file that has a command's name is given as ./NAME.
struct Command {
  const char* name;
  const char* summary;                // one line for the tool's --help
  int (*run)(int argc, char** argv);  // argv[0] is the command's name; returns the exit status
};

// Every command, in the order the tool's --help lists them.
const std::vector<Command>& Commands();

// The command called name, or nullptr.
const Command* FindCommand(std::string_view name);

}  // namespace korvane::cli
