#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// What a goal bounds: |S11| or |S21| in dB, the signed group delay of S21 in ns, or the insertion
// loss -|S21| in dB (positive for a lossy or mismatched structure; bounded at_most).
enum class GoalQuantity { kS11Db, kS21Db, kGroupDelayNs, kInsertionLossDb };

// Which side of the bound a goal keeps the quantity on.
enum class GoalBound { kAtMost, kAtLeast };

// Lines (1-based) where a goals file gave a goal's parts, for messages; 0 where unknown (goals built in memory).
struct GoalLines {
  long long table = 0;  // the [[goal]] header
  long long quantity = 0;
  long long from = 0;
  long long to = 0;
  long long bound = 0;
  long long points = 0;
};

// One goal: over from .. to (GHz, inclusive) the quantity stays at most or at least the bound. Without
// points the goal is judged at the structure's own sweep points in that range; with points, at that
// many equally spaced frequencies from from to to.
struct Goal {
  GoalQuantity quantity = GoalQuantity::kS11Db;
  double fromGHz = 0.0;
  double toGHz = 0.0;
  GoalBound bound = GoalBound::kAtMost;
  double limit = 0.0;  // the bound's value, in the quantity's unit
  std::optional<int> points;
  GoalLines lines;
};

// Lines where a goals file gave the parts of its [vary] table; 0 where unknown.
struct VaryLines {
  long long table = 0;
  long long widths = 0;
  long long lengths = 0;
  long long offsets = 0;
  long long range = 0;
  long long keepSymmetric = 0;
};

// A parameter of a structure description that may vary, by its name: how far (range, for an
// optimisation) and its machining error (sigma, for a tolerance run), each in mm when given.
struct NamedVary {
  std::string name;
  long long line = 0;  // where the goals file gave it; 0 where unknown
  std::optional<double> rangeMm;
  std::optional<double> sigmaMm;
};

// What may vary, by section number as in the structure file (0 .. N): the widths, the lengths and the
// lateral positions (offsets) of those sections; and by name, parameters of a structure description;
// how far (for an optimisation), and whether a symmetric structure stays symmetric.
struct Vary {
  std::vector<int> widths;
  std::vector<int> lengths;
  std::vector<int> offsets;
  std::vector<NamedVary> parameters;
  std::optional<double> rangeMm;
  bool keepSymmetric = false;
  VaryLines lines;

  // True when no section and no parameter is listed at all.
  bool Empty() const { return widths.empty() && lengths.empty() && offsets.empty() && parameters.empty(); }
};

// The goals of a design or tolerance run, in the order they were given, and what may vary.
struct Goals {
  std::vector<Goal> goals;
  std::optional<Vary> vary;  // absent: the goals file has no [vary] table
};

// The name of a quantity in goals files and tables: "s11_db", "s21_db", "group_delay_ns",
// "insertion_loss_db".
std::string_view GoalQuantityName(GoalQuantity quantity);

// The quantity of that name, if there is one.
std::optional<GoalQuantity> GoalQuantityFromName(std::string_view name);

// The key of a bound in goals files: "at_most" or "at_least".
std::string_view GoalBoundName(GoalBound bound);

// One problem found in goals: the file (empty for goals built in memory), the line (0: none) and what
// is wrong.
struct GoalsProblem {
  std::string file;
  long long line = 0;
  std::string text;

  // "FILE: line N: text", leaving out what is not known.
  std::string Describe() const;
};

}  // namespace korvane
