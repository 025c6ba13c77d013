// korvane: the command-line front end. Analyses structure files from scripts and terminals
// (`korvane [OPTIONS] FILE.iv ...`) and runs the commands of cli/command_table.h
// (`korvane COMMAND [OPTIONS] ARGS...`).
#include <iostream>

#include "cli/batch.h"
#include "cli/command_table.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer build: fontconfig keeps caches it never frees once a picture's fonts are loaded;
// they are not leaks of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(true);
  if (argc > 1) {
    if (const Command* command = FindCommand(argv[1])) return command->run(argc - 1, argv + 1);
  }
  BatchRequest request;
  const int status = ParseBatchRequest(argc, argv, request, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunBatch(request);
}
