#include "cli/command_table.h"

#include "cli/check_command.h"
#include "cli/plot_command.h"

// Each command's entry point is declared in the header of its own file.

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"check", "Check structure files for problems and likely mistakes without analysing them", RunCheckCommand},
      {"plot", "Draw the response page of existing results (NAME.spv) into a picture", RunPlotCommand},
  };
  return commands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands()) {
    // Compares the whole text, with case: "check" matches, while "Check" and "./check" do not,
    // which leaves the latter free to name a file.
    if (name == command.name) return &command;
  }
  return nullptr;
}
