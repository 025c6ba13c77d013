#pragma once

namespace korvane::cli {

// `korvane optimize FILE.iv --goals GOALS.toml -o OUT.iv`: the dimensions a goals file's [vary] lists,
// refined with NLopt until the goals are met, written as a structure file. Returns the exit status
// (0 written, 1 a structure or goals file refused (nothing written), 2 usage error, 130 / 143
// interrupted, the best structure so far written).
int RunOptimizeCommand(int argc, char** argv);

}  // namespace korvane::cli
