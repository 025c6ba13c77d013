#include "cli/command_parse.h"

#include <iostream>

int ParseCommandArguments(CLI::App& app, int argc, char** argv, std::string_view prefix, std::string_view command) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    std::cerr << prefix << error.what() << "\n" << prefix << "run 'korvane " << command << " --help' for the usage\n";
    return 2;
  }
  return -1;
}
