/*
 * Two passes over goals already in memory, which collect what is wrong as a list instead of
 * stopping at the first finding. ValidateGoals judges the values on their own.
 * CheckGoalsAgainstStructure needs the structure's sweep and section count and does not repeat the
 * tests for finite or positive values, so it belongs after the first pass. Neither changes the
 * goals, and an empty list means that nothing was found. Problems come goal by goal, then for
 * [vary], and a part without a line of its own is reported at its table's header.
 */
#include "goals/goals_check.h"

#include <cmath>

#include "base/number_text.h"
#include "goals/goal_plan.h"

namespace korvane {

namespace {

// Counts from 1 for the reader of a message, so index 0 becomes "goal 1".
std::string GoalName(std::size_t index) { return "goal " + std::to_string(index + 1); }

// The line of a part, or of the goal's table when the part's own is not known.
long long Line(long long part, long long table) { return part > 0 ? part : table; }

// Goes on after a finding, so one goal can yield several problems: from_ghz = -1 together with an
// infinite bound gives two.
void ValidateGoal(const Goal& goal, std::size_t index, const std::string& file, std::vector<GoalsProblem>& problems) {
  const std::string owner = GoalName(index);
  const GoalLines& lines = goal.lines;
  const auto add = [&](long long line, std::string text) { problems.push_back({file, line, std::move(text)}); };
  const bool fromFinite = std::isfinite(goal.fromGHz);
  const bool toFinite = std::isfinite(goal.toGHz);
  if (!fromFinite || !(goal.fromGHz > 0.0)) {
    add(Line(lines.from, lines.table),
        "from_ghz = " + MessageNumberText(goal.fromGHz) + " of " + owner + " (must be a positive finite frequency)");
  }
  if (!toFinite || !(goal.toGHz > 0.0)) {
    add(Line(lines.to, lines.table),
        "to_ghz = " + MessageNumberText(goal.toGHz) + " of " + owner + " (must be a positive finite frequency)");
  }
  // Compared when both ends are finite, since an infinite end has its own problem above and could
  // add a second, misleading one here. Equal ends pass: they make a goal at a single frequency.
  if (fromFinite && toFinite && goal.fromGHz > goal.toGHz) {
    add(Line(lines.from, lines.table), "from_ghz = " + MessageNumberText(goal.fromGHz) + " of " + owner +
                                           " is above its to_ghz = " + MessageNumberText(goal.toGHz));
  }
  if (!std::isfinite(goal.limit)) {
    add(Line(lines.bound, lines.table), std::string(GoalBoundName(goal.bound)) + " = " + MessageNumberText(goal.limit) +
                                            " of " + owner + " (must be a finite number)");
  }
  if (goal.points) {
    const int points = *goal.points;
    // The three cases exclude one another, so a count out of range is not also judged against the
    // frequencies. One point fits 10 to 10 GHz but not 10 to 12; five points fit 10 to 12 (10,
    // 10.5, 11, 11.5, 12) but not 10 to 10. The ends are compared exactly, without a tolerance.
    if (points < 1 || points > kMaxGoalPoints) {
      add(Line(lines.points, lines.table), "points = " + std::to_string(points) + " of " + owner +
                                               " (must be from 1 to " + std::to_string(kMaxGoalPoints) + ")");
    } else if (points == 1 && goal.fromGHz != goal.toGHz) {
      add(Line(lines.points, lines.table),
          "points = 1 of " + owner + " needs a single frequency (from_ghz equal to to_ghz)");
    } else if (points > 1 && goal.fromGHz == goal.toGHz) {
      add(Line(lines.points, lines.table),
          "points = " + std::to_string(points) + " of " + owner + " needs a range (from_ghz below to_ghz)");
    }
  }
}

// Judges a list by itself; whether a number is too large for the structure is left to
// CheckSectionsExist.
void ValidateSections(const std::vector<int>& sections, const char* key, long long line, const std::string& file,
                      std::vector<GoalsProblem>& problems) {
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (sections[i] < 0) {
      problems.push_back(
          {file, line,
           "section " + std::to_string(sections[i]) + " in '" + key + "' of [vary] is not a section number"});
    }
    // Looks at the entries before this one and stops at the first match, so a number is reported
    // once per extra entry: 2, 5, 2, 2 gives two problems, for the third and the fourth entry.
    for (std::size_t j = 0; j < i; ++j) {
      if (sections[j] == sections[i]) {
        problems.push_back(
            {file, line, "section " + std::to_string(sections[i]) + " appears twice in '" + key + "' of [vary]"});
        break;
      }
    }
  }
}

// Problems of a list's section numbers beyond the structure's last section n.
void CheckSectionsExist(const std::vector<int>& sections, const char* key, long long line, int n,
                        const std::string& file, std::vector<GoalsProblem>& problems) {
  for (const int section : sections) {
    // n itself is allowed because sections count from 0: with 3 discontinuities the sections are 0
    // to 3, and 4 is the first one refused.
    if (section > n) {
      problems.push_back({file, line,
                          "section " + std::to_string(section) + " in '" + key +
                              "' of [vary] does not exist (the structure has sections 0 to " + std::to_string(n) +
                              ")"});
    }
  }
}

}  // namespace

std::vector<GoalsProblem> ValidateGoals(const Goals& goals, const std::string& file) {
  std::vector<GoalsProblem> problems;
  // Something absent has no line to point at, hence the 0.
  if (goals.goals.empty()) problems.push_back({file, 0, "no goal: give at least one [[goal]] table"});
  for (std::size_t i = 0; i < goals.goals.size(); ++i) ValidateGoal(goals.goals[i], i, file, problems);
  if (goals.vary) {
    const Vary& vary = *goals.vary;
    const long long table = vary.lines.table;
    ValidateSections(vary.widths, "widths", Line(vary.lines.widths, table), file, problems);
    ValidateSections(vary.lengths, "lengths", Line(vary.lines.lengths, table), file, problems);
    ValidateSections(vary.offsets, "offsets", Line(vary.lines.offsets, table), file, problems);
    if (vary.rangeMm && (!std::isfinite(*vary.rangeMm) || !(*vary.rangeMm > 0.0))) {
      problems.push_back(
          {file, Line(vary.lines.range, table),
           "range_mm = " + MessageNumberText(*vary.rangeMm) + " of [vary] (must be a positive finite length)"});
    }
  }
  return problems;
}

std::vector<GoalsProblem> CheckGoalsAgainstStructure(const Goals& goals, const StructureDescription& structure,
                                                     const std::string& file) {
  std::vector<GoalsProblem> problems;
  const double start = structure.startFrequency;
  // With no intervals the sweep is the start frequency alone, and the stop frequency is not used.
  const double stop = structure.intervalCount == 0 ? structure.startFrequency : structure.stopFrequency;
  // The sweep may be given downwards; the tests below take its ends in ascending order.
  const double low = start < stop ? start : stop;
  const double high = start < stop ? stop : start;
  const std::string sweep =
      "the structure's sweep (" + MessageNumberText(low * 1e-9) + " to " + MessageNumberText(high * 1e-9) + " GHz)";
  for (std::size_t i = 0; i < goals.goals.size(); ++i) {
    const Goal& goal = goals.goals[i];
    const std::string owner = GoalName(i);
    // Goals hold GHz and the structure holds Hz, so 10 GHz is compared as 1e10.
    const double from = goal.fromGHz * 1e9;
    const double to = goal.toGHz * 1e9;
    if (!FrequencyWithin(from, low, high)) {
      problems.push_back({file, Line(goal.lines.from, goal.lines.table),
                          "from_ghz = " + MessageNumberText(goal.fromGHz) + " of " + owner + " lies outside " + sweep});
    }
    if (!FrequencyWithin(to, low, high)) {
      problems.push_back({file, Line(goal.lines.to, goal.lines.table),
                          "to_ghz = " + MessageNumberText(goal.toGHz) + " of " + owner + " lies outside " + sweep});
    }
    // Without points the goal is judged at sweep points, so it must hold at least one; a narrow
    // goal between two neighbouring sweep points holds none. The test is skipped when an end lies
    // outside the sweep, as that is reported already.
    if (!goal.points && FrequencyWithin(from, low, high) && FrequencyWithin(to, low, high)) {
      const SweepPointRange range = SweepPointsWithin(structure, from, to);
      if (range.first > range.last) {
        problems.push_back(
            {file, goal.lines.table, owner + " holds no point of " + sweep + ": widen it or give 'points'"});
      }
    }
  }
  if (goals.vary) {
    const Vary& vary = *goals.vary;
    const long long table = vary.lines.table;
    const int n = structure.discontinuityCount;
    // Named parameters count as listed, so a [vary] with nothing but those passes. The names
    // themselves are checked by CheckNamedParameters.
    if (vary.Empty()) {
      problems.push_back({file, table, "[vary] lists no section: give widths, lengths or offsets to vary"});
    }
    CheckSectionsExist(vary.widths, "widths", Line(vary.lines.widths, table), n, file, problems);
    CheckSectionsExist(vary.lengths, "lengths", Line(vary.lines.lengths, table), n, file, problems);
    CheckSectionsExist(vary.offsets, "offsets", Line(vary.lines.offsets, table), n, file, problems);
  }
  return problems;
}

}  // namespace korvane
