/*
 * Translates goal quantities and bounds to and from their text names, and formats goal problems as
 * messages.
 */
#include "goals/goals.h"

#include <iterator>

namespace korvane {

namespace {

// Indexed by the enum's numeric value in both directions, so the order must follow GoalQuantity.
constexpr std::string_view kQuantityNames[] = {"s11_db", "s21_db", "group_delay_ns", "insertion_loss_db"};

}  // namespace

std::string_view GoalQuantityName(GoalQuantity quantity) { return kQuantityNames[static_cast<int>(quantity)]; }

std::optional<GoalQuantity> GoalQuantityFromName(std::string_view name) {
  for (int q = 0; q < static_cast<int>(std::size(kQuantityNames)); ++q) {
    if (name == kQuantityNames[q]) return static_cast<GoalQuantity>(q);
  }
  return std::nullopt;
}

std::string_view GoalBoundName(GoalBound bound) { return bound == GoalBound::kAtMost ? "at_most" : "at_least"; }

std::string GoalsProblem::Describe() const {
  std::string result;
  if (!file.empty()) result += file + ": ";
  // Lines count from 1; zero or less drops the line prefix.
  if (line > 0) result += "line " + std::to_string(line) + ": ";
  return result + text;
}

}  // namespace korvane
