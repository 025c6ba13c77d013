#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "tolerance/perturbation.h"
#include "tolerance/shards.h"

namespace korvane {

// What one sample of a tolerance run gave: its errors (mm, one per dimension of the plan) and, when it
// could be analysed, each goal's worst value.
struct SampleRecord {
  long long sample = 0;  // from 1
  bool analysed = false;
  std::vector<double> errors;
  std::vector<double> worst;  // one per goal when analysed, else empty
};

// Each goal's margin for its worst value (as GoalOutcome::margin).
double GoalMargin(const Goal& goal, double worst);

// True when the sample was analysed and meets every goal (every margin at least 0).
bool SampleMeetsGoals(const Goals& goals, const SampleRecord& record);

// The header of a sample table: "sample,pass", then a column per dimension (DimensionColumn) and one
// per goal ("goal_1_s11_db", ...), in the order of the plan and of the goals file.
std::string SampleTableHeader(const PerturbationPlan& plan, const Goals& goals);

// One row of a sample table: the sample number, pass 1 or 0, the errors and the goals' worst values in
// the shortest form that reads back to the same double. A sample that could not be analysed has pass
// 0 and empty goal fields.
std::string SampleTableRow(const Goals& goals, const SampleRecord& record);

// Writes the header and a row per record to path. Returns false, with the reason in error, when the file
// cannot be created or written.
bool WriteSampleTable(const std::string& path, const PerturbationPlan& plan, const Goals& goals,
                      const std::vector<SampleRecord>& records, std::string& error);

// The samples of a set of part tables, merged, or the problems that keep them from being merged.
struct MergedTables {
  std::vector<SampleRecord> records;  // samples 1 .. N in order, when there is no problem
  std::vector<std::string> problems;
};

// Reads the part tables (from shards of one run, or a whole run's table) and merges them into the
// samples 1 .. samples. Each part must have this run's header; each row a sample number within the
// run, pass 0 or 1 as its goal values give it, numbers readable back, and the very errors that the
// plan draws for that sample (so a part of a run with another seed, sigmas or structure is refused).
// Together the parts must hold each sample once: missing and repeated samples are named with the files
// and lines. At most maxProblems problems are listed, then how many more there are.
MergedTables MergeSampleTables(const std::vector<std::string>& paths, long long samples, const PerturbationPlan& plan,
                               const Goals& goals, std::size_t maxProblems = 20);

}  // namespace korvane
