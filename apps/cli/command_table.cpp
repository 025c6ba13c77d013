/*
 * Ties each command's name to its summary and the function that runs it, in one fixed table that
 * both the listing and the lookup read. A new command needs its header included and a row here,
 * placed where the help is to list it.
 */
#include "cli/command_table.h"

#include "cli/check_command.h"
#include "cli/converge_command.h"
#include "cli/convert_command.h"
#include "cli/drawing_command.h"
#include "cli/design_command.h"
#include "cli/extract_command.h"
#include "cli/optimize_command.h"
#include "cli/plot_command.h"
#include "cli/tolerance_command.h"

namespace korvane::cli {

// Each command's entry point is declared in the header of its own file.

const std::vector<Command>& Commands() {
  // Built on the first call and kept until the program ends. The pointers FindCommand returns
  // point into this vector, and stay valid because it is const and so never grows or moves its
  // elements.
  static const std::vector<Command> commands = {
      {"check", "Check structure files for problems and likely mistakes without analysing them", RunCheckCommand},
      {"plot", "Draw the response page of existing results (NAME.spv) into a picture", RunPlotCommand},
      {"converge", "Analyse at a ladder of counts and recommend the counts to use", RunConvergeCommand},
      {"design", "Design a Chebyshev band-pass filter of inductive irises and write its structure file",
       RunDesignCommand},
      {"extract", "Extract the coupling matrix of a filter from its S-parameters and the tuning to a target", RunExtractCommand},
      {"optimize", "Refine the dimensions of a structure file until the goals of a goals file are met",
       RunOptimizeCommand},
      {"tolerance", "Monte-Carlo yield of a structure under machining errors, against a goals file",
       RunToleranceCommand},
      {"convert", "Convert a structure file to a structure description (*.kvs.toml) or back", RunConvertCommand},
      {"drawing", "Write the H-plane outline as milled (walls, rounded corners, ports, dimensions) to a DXF file",
       RunDrawingCommand},
  };
  return commands;
}

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Commands()) {
    // Compares characters, not pointers, and the whole name with its case: neither "Plot" nor
    // "plo" finds "plot".
    if (name == command.name) return &command;
  }
  return nullptr;
}

}  // namespace korvane::cli
