/*
 * Wraps CLI11 so that the commands share one way to parse arguments, refuse non-finite numbers and
 * report usage errors.
 */
#include "cli/command_parse.h"

#include <cmath>
#include <iostream>

namespace korvane::cli {

CLI::Validator FiniteNumber() {
  const auto check = [](std::string& text) -> std::string {
    double value = 0.0;
    // Text that does not convert to a number passes here and is left to the option's own
    // conversion to refuse.
    if (CLI::detail::lexical_cast(text, value) && !std::isfinite(value)) return text + " is not a finite number";
    return {};
  };
  return CLI::Validator(check, "", "finite number");
}

std::string GivenText(const CLI::Option& option) {
  const std::vector<std::string>& given = option.results();
  return given.empty() ? std::string() : given.back();
}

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
  // No exit status is negative, so callers test status >= 0 to stop.
  return -1;
}

}  // namespace korvane::cli
