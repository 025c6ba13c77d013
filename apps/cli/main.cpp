// korvane: the command-line front end. Analyses structure files from scripts and terminals
// (`korvane [OPTIONS] FILE.iv ...`) and runs the commands of cli/command_table.h
// (`korvane COMMAND [OPTIONS] ARGS...`).
#include <iostream>
#include <new>

#include "base/file_size_signal.h"
#include "base/standard_streams.h"
#include "cli/batch.h"
#include "cli/command_table.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer build: fontconfig keeps caches it never frees once a picture's fonts are loaded;
// they are not leaks of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace korvane::cli {

namespace {

int Run(int argc, char** argv) {
  if (argc > 1) {
    if (const Command* command = FindCommand(argv[1])) return command->run(argc - 1, argv + 1);
  }
  BatchRequest request;
  const int status = ParseBatchRequest(argc, argv, request, std::cout, std::cerr);
  if (status >= 0) return status;
  return RunBatch(request);
}

}  // namespace

}  // namespace korvane::cli

int main(int argc, char** argv) {
  korvane::IgnoreFileSizeSignal();
  std::ios::sync_with_stdio(true);
  int status = korvane::cli::kExitAnalysisFailed;
  try {
    status = korvane::cli::Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // A request the checks let through that the machine's memory still cannot meet.
    std::cerr << "korvane: error: out of memory: the request needs more memory than the machine can give\n";
  }
  // A report or a message that did not reach its file in full is an error: exit 1 (a failure's own
  // status kept), with a message where standard error still takes one.
  const std::string failure = korvane::StandardStreamFailure();
  if (failure.empty()) return status;
  std::cerr << "korvane: error writing " << failure << "\n" << std::flush;
  return status == 0 ? 1 : status;
}
