#pragma once

#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "analysis/run_options.h"
#include "goals/goals.h"
#include "model/structure.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_table.h"
#include "tolerance/sensitivity.h"
#include "tolerance/shards.h"

namespace korvane::python {

// How the module's tolerance study runs: as korvane tolerance with the same options.
struct ToleranceStudyOptions {
  ErrorSettings errors;
  long long samples = 0;
  std::optional<Shard> shard;  // only the samples of this shard
  int jobs = 0;                // workers for the samples; 0: every core
  RunOptions run;
};

// What a tolerance study gave.
struct ToleranceStudy {
  PerturbationPlan plan;
  std::vector<std::string> notes;  // [vary] sections left out (the connecting guides)
  SampleRange range;               // the samples computed
  std::vector<SampleRecord> records;
  std::vector<double> nominalWorst;
  bool interrupted = false;
  std::string header;  // the sample table's header: "sample,pass,..."
  // The report korvane tolerance prints for the same inputs and seed (not for a shard).
  std::string report;
  // Its sensitivities, ranked (not for a shard).
  std::vector<DimensionSensitivity> sensitivities;
};

// Plans the errors and the goal points of the nominal structure (as read) and analyses the nominal
// structure and the samples of the range on every core, as korvane tolerance does: the same samples,
// records and report. names give the structure file and the goals file in the report. Throws
// AnalysisRefused when the structure is refused by its checks or its nominal analysis, and
// std::invalid_argument naming the problem for options or goals that do not fit the structure.
ToleranceStudy RunToleranceStudy(const StructureDescription& nominal, const Goals& goals,
                                 const std::string& structureName, const std::string& goalsName,
                                 const ToleranceStudyOptions& options, const std::atomic<bool>* stop = nullptr);

// Sample k of a run (1 .. samples, whatever the shard) regenerated alone, as korvane tolerance --only K
// gives it: its structure (as read), its record and the title lines of its structure file, which say
// whether it meets the goals.
struct RegeneratedSample {
  StructureDescription structure;
  SampleRecord record;
  std::string message;  // why it could not be analysed
  std::array<std::string, 3> title;
};
RegeneratedSample RegenerateSample(const StructureDescription& nominal, const Goals& goals,
                                   const PerturbationPlan& plan, const RunOptions& run,
                                   const std::string& structureName, const std::string& goalsName, long long k);

}  // namespace korvane::python
