/*
 * Turns TOML text into Goals and gathers the problems of a whole pass rather than stopping at the
 * first bad value. The text is parsed to a tree, which is walked from the document down through
 * tables and keys to values, with the results going into one Goals and the complaints into one
 * shared Problems list. If the walk finds nothing wrong, the finished goals go through
 * ValidateGoals. The caller gets either goals or problems sorted by line, not both, so half-read
 * goals built on the way stay inside.
 */
#include "goals/goals_reader.h"

#include <toml++/toml.h>
#include <algorithm>
#include <cmath>

#include "goals/goals_check.h"
#include "model/description_expression.h"
#include "model/structure_text.h"
#include "model/toml_type_name.h"

namespace korvane {

namespace {

std::string_view TypeName(const toml::node& node) { return TomlTypeName(node); }

// toml++ counts lines from 1 and gives 0 for a node without a source position, which agrees with
// the 0 for unknown in GoalLines and VaryLines.
long long LineOf(const toml::node& node) { return static_cast<long long>(node.source().begin.line); }
long long LineOf(const toml::key& key) { return static_cast<long long>(key.source().begin.line); }

// The problems of one reading, each with the file's name.
class Problems {
 public:
  explicit Problems(const std::string& file) : file_(file) {}
  void Add(long long line, std::string text) { list_.push_back({file_, line, std::move(text)}); }
  // Open to changes so that ParseGoalsText can append to the list, sort it and finally move it
  // out.
  std::vector<GoalsProblem>& list() { return list_; }

 private:
  // A reference, so the string given to the constructor must outlive this object; ParseGoalsText
  // passes its own parameter.
  const std::string& file_;
  std::vector<GoalsProblem> list_;
};

// "goal 2" for the second [[goal]].
// The key in quotes: 'key'.
std::string Quoted(std::string_view key) {
  std::string text(1, '\'');
  (text += key) += '\'';
  return text;
}

std::string GoalName(std::size_t index) { return "goal " + std::to_string(index + 1); }

// A number (integer or floating point) into value; anything else is a problem.
bool ReadNumber(const toml::node& node, std::string_view key, const std::string& owner, double& value,
                Problems& problems) {
  // Integers and floating-point numbers both pass, so at_most = -20 and at_most = -20.0 read
  // alike. TOML also has inf and nan as floating-point values; they are let through here and
  // refused by ValidateGoals.
  if (const auto number = node.value<double>(); number && node.is_number()) {
    value = *number;
    return true;
  }
  // On failure value keeps what the caller had put in it.
  problems.Add(LineOf(node), Quoted(key) + " of " + owner + " must be a number, not " + std::string(TypeName(node)));
  return false;
}

// Reads one [[goal]] table in a single walk over its keys, then reports the required keys that did
// not turn up. index is the goal's place in the file, counted from 0.
void ReadGoal(const toml::table& table, std::size_t index, Goals& goals, Problems& problems) {
  const std::string owner = GoalName(index);
  Goal goal;
  goal.lines.table = LineOf(table);
  // These record that a key was present, not that its value was good. A key with a bad value has
  // its own problem and must not be called missing as well.
  bool haveQuantity = false, haveFrom = false, haveTo = false, haveBound = false;
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    const long long line = LineOf(key);
    if (name == "quantity") {
      // The key's line is stored even if the value turns out bad, and later checks use it to point
      // at this key instead of the table's header.
      goal.lines.quantity = line;
      if (const auto* text = node.as_string()) {
        if (const auto quantity = GoalQuantityFromName(text->get())) {
          goal.quantity = *quantity;
          haveQuantity = true;
        } else {
          problems.Add(line, "quantity " + Quoted(text->get()) + " of " + owner +
                                 " is not one of s11_db, s21_db, group_delay_ns, insertion_loss_db");
          haveQuantity = true;  // reported already; not missing
        }
      } else {
        problems.Add(line, "'quantity' of " + owner + " must be a string, not " + std::string(TypeName(node)));
        haveQuantity = true;
      }
    } else if (name == "from_ghz") {
      goal.lines.from = line;
      haveFrom = true;
      ReadNumber(node, name, owner, goal.fromGHz, problems);
    } else if (name == "to_ghz") {
      goal.lines.to = line;
      haveTo = true;
      ReadNumber(node, name, owner, goal.toGHz, problems);
    } else if (name == "at_most" || name == "at_least") {
      // TOML refuses a repeated key, so a second bound must be the other name. at_least sorts
      // before at_most, so the goal keeps the at_least value, but the problem stops the goals from
      // being returned.
      if (haveBound) {
        // Keys come in alphabetical order: name the later line of the two.
        problems.Add(std::max(line, goal.lines.bound), owner + " has both 'at_most' and 'at_least': give one of them");
        continue;
      }
      haveBound = true;
      goal.lines.bound = line;
      goal.bound = name == "at_most" ? GoalBound::kAtMost : GoalBound::kAtLeast;
      ReadNumber(node, name, owner, goal.limit, problems);
    } else if (name == "points") {
      goal.lines.points = line;
      if (const auto* integer = node.as_integer()) {
        const long long value = integer->get();
        // Tested as a 64-bit value before the cast, since a number such as 5000000000 does not fit
        // a 32-bit int.
        if (value < 1 || value > kMaxGoalPoints) {
          problems.Add(line, "'points' of " + owner + " = " + std::to_string(value) + " (must be from 1 to " +
                                 std::to_string(kMaxGoalPoints) + ")");
        } else {
          goal.points = static_cast<int>(value);
        }
      } else {
        problems.Add(line, "'points' of " + owner + " must be an integer, not " + std::string(TypeName(node)));
      }
    } else {
      problems.Add(line, "unknown key " + Quoted(name) + " in " + owner +
                             " (its keys: quantity, from_ghz, to_ghz, at_most or at_least, points)");
    }
  }
  // A missing key has no line of its own, so the line of the table stands in for it.
  const auto missing = [&](bool have, const char* what) {
    if (!have) problems.Add(goal.lines.table, owner + " has no " + what);
  };
  missing(haveQuantity, "'quantity'");
  missing(haveFrom, "'from_ghz'");
  missing(haveTo, "'to_ghz'");
  missing(haveBound, "bound: give 'at_most' or 'at_least'");
  // Added even when parts are missing or bad; the problems recorded above keep such a goal from
  // leaving ParseGoalsText.
  goals.goals.push_back(goal);
}

// A list of section numbers of [vary].
void ReadSectionList(const toml::node& node, std::string_view key, std::vector<int>& sections, Problems& problems) {
  const std::string owner = Quoted(key) + " of [vary]";
  const toml::array* array = node.as_array();
  if (array == nullptr) {
    problems.Add(LineOf(node), owner + " must be a list of section numbers, not " + std::string(TypeName(node)));
    return;
  }
  // A bad element is skipped and the rest still read: [1, "a", -2] stores section 1 and gives two
  // problems.
  for (const toml::node& element : *array) {
    const auto* integer = element.as_integer();
    if (integer == nullptr) {
      problems.Add(LineOf(element),
                   owner + " must list section numbers (integers), not " + std::string(TypeName(element)));
      continue;
    }
    const long long value = integer->get();
    // The upper limit keeps the cast to int in range. Whether the structure really has the section
    // is decided in CheckGoalsAgainstStructure.
    if (value < 0 || value > 1000000) {
      problems.Add(LineOf(element), "section " + std::to_string(value) + " in " + owner + " is not a section number");
      continue;
    }
    sections.push_back(static_cast<int>(value));
  }
}

// A length of a named parameter's table in [vary] ("0.3 mm", "0.01 in"): a positive one for range,
// one not below 0 for sigma.
void ReadNamedLength(const toml::node& node, const std::string& owner, bool zeroAllowed, std::optional<double>& mm,
                     Problems& problems) {
  const auto* text = node.as_string();
  if (text == nullptr) {
    problems.Add(LineOf(node), owner + " must be a string holding a length with its unit (\"0.1 mm\"), not " +
                                   std::string(TypeName(node)));
    return;
  }
  try {
    // The text may be an expression, such as "2 * 0.1 mm", and the result is in mm whatever unit
    // was written: "0.01 in" gives 0.254. The lookup is called for names and throws, and the catch
    // below turns that into a problem like any other error in the expression.
    const DescribedValue value =
        EvaluateExpression(text->get(), [](std::string_view name) -> DescribedValue {
          throw ExpressionError("a goals file cannot use the parameter '" + std::string(name) +
                                "': write a length with its unit");
        });
    // A bare "0.3" evaluates to a plain number and is refused here, so a unit cannot be forgotten
    // silently.
    if (value.kind != QuantityKind::kLength) {
      problems.Add(LineOf(node), owner + " = " + Quoted(text->get()) + " must be a length with its unit (\"0.1 mm\")");
    } else if (!std::isfinite(value.value) || value.value < 0.0 || (!zeroAllowed && value.value == 0.0)) {
      problems.Add(LineOf(node), owner + " = " + Quoted(text->get()) + " must be a " +
                                     (zeroAllowed ? "finite length not below 0" : "positive finite length"));
    } else {
      // Set on success alone, so after a problem the length stays absent rather than 0.
      mm = value.value;
    }
  } catch (const ExpressionError& error) {
    problems.Add(LineOf(node), owner + " = " + Quoted(text->get()) + ": " + error.what());
  }
}

// A parameter of the structure description named in [vary]: name = { range = "0.3 mm", sigma = "0.01 mm" }.
void ReadNamedVary(std::string_view name, const toml::table& table, long long line, Vary& vary, Problems& problems) {
  NamedVary named;
  named.name = std::string(name);
  named.line = line;
  const std::string owner = Quoted(name) + " of [vary]";
  // Both keys are optional, and one that is not given leaves its length absent.
  for (const auto& [key, value] : table) {
    if (key.str() == "range") {
      ReadNamedLength(value, "'range' of " + owner, false, named.rangeMm, problems);
    } else if (key.str() == "sigma") {
      ReadNamedLength(value, "'sigma' of " + owner, true, named.sigmaMm, problems);
    } else {
      problems.Add(LineOf(key), "unknown key " + Quoted(key.str()) + " in " + owner + " (its keys: range, sigma)");
    }
  }
  vary.parameters.push_back(std::move(named));
}

// Builds the Vary apart and hands it to goals at the end. The line of a known key is stored before
// its value is read, so that ValidateGoals and CheckGoalsAgainstStructure can point at it.
void ReadVary(const toml::table& table, Goals& goals, Problems& problems) {
  Vary vary;
  vary.lines.table = LineOf(table);
  for (const auto& [key, node] : table) {
    const std::string_view name = key.str();
    const long long line = LineOf(key);
    if (name == "widths") {
      vary.lines.widths = line;
      ReadSectionList(node, name, vary.widths, problems);
    } else if (name == "lengths") {
      vary.lines.lengths = line;
      ReadSectionList(node, name, vary.lengths, problems);
    } else if (name == "offsets") {
      vary.lines.offsets = line;
      ReadSectionList(node, name, vary.offsets, problems);
    } else if (name == "range_mm") {
      vary.lines.range = line;
      // Read through a local so that a value of the wrong type leaves rangeMm absent.
      double range = 0.0;
      if (ReadNumber(node, name, "[vary]", range, problems)) vary.rangeMm = range;
    } else if (name == "keep_symmetric") {
      vary.lines.keepSymmetric = line;
      if (const auto* flag = node.as_boolean()) {
        vary.keepSymmetric = flag->get();
      } else {
        problems.Add(line, "'keep_symmetric' of [vary] must be true or false, not " + std::string(TypeName(node)));
      }
    } else if (node.is_table() && IsParameterName(name)) {
      // The fixed keys are tested first, so this is reached for a table under some other key that
      // could be a name in an expression. A key such as mm is a unit and ends up among the unknown
      // keys.
      ReadNamedVary(name, *node.as_table(), line, vary, problems);
    } else {
      problems.Add(line, "unknown key '" + std::string(name) +
                             "' in [vary] (its keys: widths, lengths, offsets, range_mm, keep_symmetric, and "
                             "a structure description's parameters as NAME = { range = ..., sigma = ... })");
    }
  }
  // Set for an empty [vary] too, which keeps it distinct from an absent table;
  // CheckGoalsAgainstStructure reports the empty one.
  goals.vary = vary;
}

// Walks the top level, where goal and vary are the two keys accepted. A value of the wrong shape
// is reported and the walk goes on with the next key.
void ReadDocument(const toml::table& document, Goals& goals, Problems& problems) {
  for (const auto& [key, node] : document) {
    const std::string_view name = key.str();
    const long long line = LineOf(key);
    if (name == "goal") {
      const toml::array* array = node.as_array();
      if (array == nullptr || !array->is_array_of_tables()) {
        problems.Add(line, "'goal' must be a list of tables, each written [[goal]]");
        continue;
      }
      // as_table cannot give null here, because the array was just found to hold tables and
      // nothing else.
      for (std::size_t i = 0; i < array->size(); ++i) ReadGoal(*array->get(i)->as_table(), i, goals, problems);
    } else if (name == "vary") {
      if (const toml::table* table = node.as_table()) {
        ReadVary(*table, goals, problems);
      } else {
        problems.Add(line, "'vary' must be a table, written [vary]");
      }
    } else {
      problems.Add(line, "unknown key " + Quoted(name) + " (a goals file holds [[goal]] tables and a [vary] table)");
    }
  }
}

}  // namespace

GoalsReading ParseGoalsText(std::string_view text, const std::string& file) {
  GoalsReading reading;
  Problems problems(file);
  toml::table document;
  try {
    // Parsing stops at the first syntax error and leaves no tree to walk, so that error is the one
    // problem returned.
    document = toml::parse(text, file);
  } catch (const toml::parse_error& error) {
    problems.Add(static_cast<long long>(error.source().begin.line),
                 "not valid TOML: " + std::string(error.description()));
    reading.problems = std::move(problems.list());
    return reading;
  }
  Goals goals;
  ReadDocument(document, goals, problems);
  // Values that could not be read still hold their defaults, and validating those would add false
  // findings: a from_ghz written as a string would also be reported as 0 and not positive.
  if (problems.list().empty()) {
    for (GoalsProblem& problem : ValidateGoals(goals, file)) problems.list().push_back(std::move(problem));
  }
  std::stable_sort(problems.list().begin(), problems.list().end(),
                   [](const GoalsProblem& a, const GoalsProblem& b) { return a.line < b.line; });
  reading.problems = std::move(problems.list());
  if (reading.problems.empty()) reading.goals = std::move(goals);
  return reading;
}

GoalsReading ReadGoalsFile(const std::string& path) {
  std::string text;
  if (!ReadWholeTextFile(path, text)) {
    GoalsReading reading;
    reading.problems.push_back({path, 0, "cannot read the goals file"});
    return reading;
  }
  return ParseGoalsText(text, path);
}

}  // namespace korvane
