#pragma once

namespace korvane::cli {

// `korvane check FILE.iv ...`: runs the reader, the checks, the preparation, the characterisation
// and the warnings over each structure file without a sweep, and prints to standard output, per
// file, its warnings and messages (each message with its note) or "FILE: no problems found".
// argv[0] is "check". Exit status 0 when no file has a problem, 1 when one has, 2 on a usage error.
int RunCheckCommand(int argc, char** argv);

}  // namespace korvane::cli
