#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

#include "goals/goals.h"

namespace korvane::python {

// Goals given to the module and the name its reports give them.
struct GoalsArgument {
  Goals goals;
  std::string name;  // the goals file's name, or "goals given in Python"
};

// The goals of a goals argument: the path of a goals file (str or path-like), read as the command line
// reads it, or a dict laid out as a goals file is ({"goal": [{"quantity": "s11_db", "from_ghz": 9.8,
// "to_ghz": 10.2, "at_most": -20.0}, ...], "vary": {"widths": [2, 4], ...}}), with the same checks.
// Raises ValueError naming the key (or the file and line) of each problem.
GoalsArgument GoalsFrom(const pybind11::handle& goals);

// Raises ValueError with the description of each problem, one a line.
[[noreturn]] void RefuseGoalsProblems(const std::vector<GoalsProblem>& problems);

// The docstring text that describes a goals argument.
extern const char* const kGoalsArgumentDoc;

}  // namespace korvane::python
