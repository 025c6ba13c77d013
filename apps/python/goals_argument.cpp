/*
 * Turns the goals argument of the Python functions into Goals and a name for reports. A dict is
 * walked key by key, refusing unknown keys and wrong types, and the assembled goals then go
 * through ValidateGoals; anything else is taken as a path and handed to the goals file reader.
 * Either way the caller gets complete goals or a ValueError. Type errors in a dict stop at the
 * first one found, while problems from validation or from the file are reported together.
 */
#include "python/goals_argument.h"

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "goals/goals_check.h"
#include "goals/goals_reader.h"

namespace py = pybind11;

namespace korvane::python {

// The header's extern declaration gives this constant external linkage; without that include a
// const at namespace scope would be private to this source file.
const char* const kGoalsArgumentDoc =
    R"(goals: the path of a goals file (TOML), or a dict laid out as one:
                     {"goal": [{"quantity": "s11_db", "from_ghz": 9.8, "to_ghz": 10.2,
                                "at_most": -20.0}, ...],
                      "vary": {"widths": [2, 4, 6], "lengths": [3, 5], "offsets": [],
                               "range_mm": 1.0, "keep_symmetric": True}}
                     (quantity "s11_db", "s21_db", "group_delay_ns" or "insertion_loss_db"; at_most or at_least;
                     optional points; vary optional), with the goals file's checks)";

namespace {

// Serves both as the name in reports and as the source named to ValidateGoals, so the two agree.
constexpr const char* kDictName = "goals given in Python";

// Being [[noreturn]], it lets the callers carry on after a failed test without a return. A message
// reads "goals: goal[0]: 'quantity' is missing".
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  throw py::value_error("goals: " + where + ": " + what);
}

// The entries of a dict, refusing keys outside `known`.
py::dict Table(const py::handle& value, const std::string& where, std::initializer_list<const char*> known) {
  if (!py::isinstance<py::dict>(value)) Refuse(where, "must be a dict");
  const py::dict table = py::reinterpret_borrow<py::dict>(value);
  const std::set<std::string> keys(known.begin(), known.end());
  for (const auto& [key, _] : table) {
    // A key that is not a string is compared by its str() text, so the key 3 is refused as unknown
    // key '3'.
    const std::string name = py::str(key);
    if (!keys.count(name)) Refuse(where, "unknown key '" + name + "'");
  }
  return table;
}

// The key must be in the table: callers test that first. Python's bool is a subclass of int, so it
// is excluded explicitly; otherwise True would pass as 1.0.
double Number(const py::dict& table, const char* key, const std::string& where) {
  const py::handle value = table[key];
  if (py::isinstance<py::bool_>(value) || !(py::isinstance<py::float_>(value) || py::isinstance<py::int_>(value))) {
    Refuse(where, std::string("'") + key + "' must be a number");
  }
  return py::cast<double>(value);
}

// Refuses a float even when its value is whole, such as 3.0, and a bool for the same reason as
// Number does.
int Whole(const py::handle& value, const std::string& where) {
  if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value)) Refuse(where, "must be a whole number");
  return py::cast<int>(value);
}

// A missing key gives an empty list. Lists and tuples both pass; a str is also a sequence in
// Python and has to be ruled out by name.
std::vector<int> Sections(const py::dict& table, const char* key) {
  std::vector<int> sections;
  if (!table.contains(key)) return sections;
  const std::string where = std::string("vary['") + key + "']";
  const py::handle list = table[key];
  if (!py::isinstance<py::sequence>(list) || py::isinstance<py::str>(list)) Refuse(where, "must be a list of sections");
  for (const py::handle item : py::reinterpret_borrow<py::sequence>(list)) sections.push_back(Whole(item, where));
  return sections;
}

// The index only serves the messages and counts from 0, so the second goal of a list is goal[1].
Goal GoalFrom(const py::handle& value, std::size_t index) {
  const std::string where = "goal[" + std::to_string(index) + "]";
  const py::dict table = Table(value, where, {"quantity", "from_ghz", "to_ghz", "at_most", "at_least", "points"});
  Goal goal;
  if (!table.contains("quantity")) Refuse(where, "'quantity' is missing");
  const std::string quantity = py::str(table["quantity"]);
  const std::optional<GoalQuantity> parsed = GoalQuantityFromName(quantity);
  if (!parsed) Refuse(where, "quantity '" + quantity + "' is none of s11_db, s21_db, group_delay_ns, insertion_loss_db");
  goal.quantity = *parsed;
  for (const char* key : {"from_ghz", "to_ghz"}) {
    if (!table.contains(key)) Refuse(where, std::string("'") + key + "' is missing");
  }
  goal.fromGHz = Number(table, "from_ghz", where);
  goal.toGHz = Number(table, "to_ghz", where);
  const bool most = table.contains("at_most");
  const bool least = table.contains("at_least");
  // Equal flags mean that both bounds are given or neither is, so this one test refuses both cases
  // and leaves exactly one key to read below.
  if (most == least) Refuse(where, "give one of 'at_most' and 'at_least'");
  goal.bound = most ? GoalBound::kAtMost : GoalBound::kAtLeast;
  goal.limit = Number(table, most ? "at_most" : "at_least", where);
  // Without the key, the value that Goal itself starts with stays in place.
  if (table.contains("points")) goal.points = Whole(table["points"], where + "['points']");
  return goal;
}

Goals GoalsOfDict(const py::dict& dict) {
  const py::dict top = Table(dict, "the dict", {"goal", "vary"});
  Goals goals;
  if (top.contains("goal")) {
    const py::handle list = top["goal"];
    // A single dict is accepted in place of a list and counts as goal[0].
    if (py::isinstance<py::dict>(list)) {
      goals.goals.push_back(GoalFrom(list, 0));
    } else if (py::isinstance<py::sequence>(list) && !py::isinstance<py::str>(list)) {
      std::size_t index = 0;
      for (const py::handle item : py::reinterpret_borrow<py::sequence>(list))
        goals.goals.push_back(GoalFrom(item, index++));
    } else {
      Refuse("'goal'", "must be a list of dicts, one per goal");
    }
  }
  if (top.contains("vary")) {
    const py::dict table = Table(top["vary"], "vary", {"widths", "lengths", "offsets", "range_mm", "keep_symmetric"});
    Vary vary;
    vary.widths = Sections(table, "widths");
    vary.lengths = Sections(table, "lengths");
    vary.offsets = Sections(table, "offsets");
    if (table.contains("range_mm")) vary.rangeMm = Number(table, "range_mm", "vary");
    if (table.contains("keep_symmetric")) {
      // Only a real bool passes: 1 or "yes" is refused rather than judged by its truth value.
      if (!py::isinstance<py::bool_>(table["keep_symmetric"])) Refuse("vary", "'keep_symmetric' must be True or False");
      vary.keepSymmetric = py::cast<bool>(table["keep_symmetric"]);
    }
    // Set whenever the key is given, even for an empty dict, so an empty table differs from no
    // table.
    goals.vary = std::move(vary);
  }
  return goals;
}

}  // namespace

// Joins the descriptions with line breaks, none after the last, so that the caller sees every
// problem in one exception.
void RefuseGoalsProblems(const std::vector<GoalsProblem>& problems) {
  std::string text;
  for (const GoalsProblem& problem : problems) {
    if (!text.empty()) text += '\n';
    text += problem.Describe();
  }
  throw py::value_error(text);
}

GoalsArgument GoalsFrom(const py::handle& goals) {
  GoalsArgument argument;
  if (py::isinstance<py::dict>(goals)) {
    argument.goals = GoalsOfDict(py::reinterpret_borrow<py::dict>(goals));
    argument.name = kDictName;
    // The type checks above say nothing about whether the values make sense together; that is
    // tested here, on the finished goals.
    const std::vector<GoalsProblem> problems = ValidateGoals(argument.goals, kDictName);
    if (!problems.empty()) RefuseGoalsProblems(problems);
    return argument;
  }
  const std::filesystem::path path = py::cast<std::filesystem::path>(goals);
  GoalsReading reading = ReadGoalsFile(path.string());
  if (!reading.goals) RefuseGoalsProblems(reading.problems);
  argument.goals = std::move(*reading.goals);
  // Only the last part of the path is kept: "runs/a/goals.toml" is reported as "goals.toml".
  argument.name = path.filename().string();
  return argument;
}

}  // namespace korvane::python
