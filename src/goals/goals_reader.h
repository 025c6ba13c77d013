#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "goals/goals.h"

namespace korvane {

// Goals read from a goals file, or the problems that kept them from being read (then goals is empty).
struct GoalsReading {
  std::optional<Goals> goals;
  std::vector<GoalsProblem> problems;  // in the order of their lines
};

// Reads goals from TOML text: [[goal]] tables with the keys quantity ("s11_db", "s21_db", "insertion_loss_db",
// "group_delay_ns"), from_ghz, to_ghz, at_most or at_least, and optionally points; and an optional
// [vary] table with widths, lengths and offsets (lists of section numbers), range_mm and
// keep_symmetric, and parameters of a structure description by name, each a table with range and
// sigma (lengths with their units: NAME = { range = "0.3 mm", sigma = "0.01 mm" }). Syntax errors, unknown keys, values of the wrong type, missing keys and values out
// of range (ValidateGoals) are problems naming the key and the line. file names the text in the
// problems.
GoalsReading ParseGoalsText(std::string_view text, const std::string& file);

// Reads the goals file at path as ParseGoalsText does; a file that cannot be read is a problem too.
GoalsReading ReadGoalsFile(const std::string& path);

}  // namespace korvane
