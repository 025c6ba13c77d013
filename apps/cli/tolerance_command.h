#pragma once

namespace korvane::cli {

// `korvane tolerance FILE.iv --goals GOALS.toml --samples N --seed S ...`: the Monte-Carlo run over
// machining errors. argv[0] is the command's name; returns the exit status.
int RunToleranceCommand(int argc, char** argv);

}  // namespace korvane::cli
