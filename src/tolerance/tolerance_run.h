#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "analysis/run_control.h"
#include "model/structure.h"
#include "tolerance/perturbation.h"
#include "tolerance/sample_outcomes.h"
#include "tolerance/shards.h"

namespace korvane {

// What the analysis of one structure gave the goals: each goal's worst value, or why there is none.
struct SampleAnalysis {
  bool analysed = false;
  std::vector<double> worst;
  std::string message;  // why the structure could not be analysed
};

// Analyses a structure (as read, before its preparation) against the goals. Called from several threads
// at once: each call must use a workspace of its own.
using SampleAnalyser = std::function<SampleAnalysis(const StructureDescription& structure)>;

// Tells about a sample that could not be analysed (from a worker thread, one call at a time).
using SampleFailureSink = std::function<void(long long sample, const std::string& message)>;

// How the samples are run.
struct SampleRunOptions {
  // Workers sharing the samples (control.Workers(); 1: every sample on the calling thread); once its
  // cancellation flag is set, no further sample is begun. Its observer is not used.
  RunControl control;
  std::atomic<long long>* doneCount = nullptr;  // counts the samples done, for a progress display
  SampleFailureSink failure;
};

// The outcomes of a run's samples (those not begun before a stop are not done) and whether the run was
// stopped before the end.
struct SampleRunResult {
  SampleOutcomes outcomes;
  bool interrupted = false;
};

// The errors of a run's sample (from 1): one per dimension of the plan.
using SampleErrors = std::function<std::vector<double>(long long sample)>;

// Analyses the samples of range in parallel, each with the errors errorsOf gives it (a pure function of
// the sample, called from several threads at once), as RunSamples does.
SampleRunResult RunErrorSets(const StructureDescription& nominal, const PerturbationPlan& plan, SampleRange range,
                             std::size_t goalCount, const SampleErrors& errorsOf, const SampleAnalyser& analyse,
                             const SampleRunOptions& options);

// Draws and analyses the samples of range in parallel (each analysis giving goalCount worst values), each sample from its own stream, so that every
// record is the same whatever the number of workers and the order they take the samples in. A sample
// whose analysis gives a value that is not finite counts as not analysed. Only the outcomes are kept
// (SampleOutcomes: 1 byte and 8 a goal for each sample of range); throws std::bad_alloc when even that
// cannot be had.
SampleRunResult RunSamples(const StructureDescription& nominal, const PerturbationPlan& plan, SampleRange range,
                           std::size_t goalCount, const SampleAnalyser& analyse, const SampleRunOptions& options);

}  // namespace korvane
