#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "goals/goals.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_outcomes.h"
#include "tolerance/shards.h"
#include "tolerance/table_fingerprint.h"

namespace korvane {

// The header of a sample table: "sample,pass", then a column per dimension (DimensionColumn) and one
// per goal ("goal_1_s11_db", ...), in the order of the plan and of the goals file.
std::string SampleTableHeader(const PerturbationPlan& plan, const Goals& goals);

// One row of a sample table: the sample number, pass 1 or 0, the errors and the goals' worst values in
// the shortest form that reads back to the same double. A sample that could not be analysed has pass
// 0 and empty goal fields.
std::string SampleTableRow(const Goals& goals, const SampleRecord& record);

// Writes the fingerprint line (FingerprintLine), the header and a row for each sample done (its errors
// drawn again by the plan) to path. Returns false, with the reason in error, when the file cannot be
// created or written.
bool WriteSampleTable(const std::string& path, const std::string& fingerprintLine, const PerturbationPlan& plan,
                      const Goals& goals, const SampleOutcomes& outcomes, std::string& error);

// The samples of a set of part tables, merged, or the problems that keep them from being merged.
struct MergedTables {
  SampleOutcomes outcomes;  // samples 1 .. N, every one done, when there is no problem
  std::vector<std::string> problems;
};

// Reads the part tables (from shards of one run, or a whole run's table) and merges them into the
// samples 1 .. samples, one line at a time, keeping only the outcomes. Each part must begin with the
// fingerprint line of this run (fingerprint: the first difference is named, e.g. "p3.csv: it was made
// from another structure file"), all parts cut into the same number of shards, then this run's header;
// each row a sample number within the part's shard, pass 0 or 1 as its goal values give it, numbers
// readable back, and the very errors that the plan draws for that sample; its last line must end with
// a line break (else the part was cut short). Together the parts must hold each sample once: missing
// and repeated samples are named with the files and lines. At most maxProblems problems are listed,
// then how many more there are. Throws std::bad_alloc when the outcomes cannot be had.
MergedTables MergeSampleTables(const std::vector<std::string>& paths, long long samples, const PerturbationPlan& plan,
                               const Goals& goals, const RunFingerprint& fingerprint, std::size_t maxProblems = 20);

}  // namespace korvane
