#pragma once

namespace korvane::cli {

// `korvane converge FILE.iv ... [--tolerance-db 0.01] [--tolerance-mhz 0.03]`: analyses each
// structure with the extended analysis at every rung of the convergence ladder and prints, per
// rung, how much the response changed against the rung before and which counts to use. argv[0] is
// the command's name; returns the exit status.
int RunConvergeCommand(int argc, char** argv);

}  // namespace korvane::cli
