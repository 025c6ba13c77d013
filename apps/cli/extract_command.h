#pragma once

namespace korvane::cli {

// `korvane extract`: the in-line coupling matrix of a filter from its S-parameters (a Touchstone file)
// or from the analysis of its structure file, compared with a target and, for a structure file, the
// changes of its dimensions that move it there. Returns the exit status (0 done, 1 the input or the
// extraction failed, 2 usage error).
int RunExtractCommand(int argc, char** argv);

}  // namespace korvane::cli
