#pragma once

#include <memory>
#include <span>
#include <vector>

#include "analysis/analysis_setup.h"
#include "analysis/frequency_point.h"
#include "analysis/run_options.h"
#include "model/structure.h"
#include "base/message_sink.h"

namespace korvane::python {

// What the module computes once for a structure and run options and keeps with the structure between
// analyses: the structure checked and prepared (thermal expansion, reversal, humid air, the extended
// analysis's counts) and its characterisation for the full 2-port (mode numbers, take-over choices,
// kernel counts, static matrices of the cascaded junctions and of the chain seen from its other end),
// with the warnings the set-up gave. Never changed once made, so any number of threads may analyse
// points of one at once.
struct PreparedAnalysis {
  AnalysisSetup setup;
  RunOptions options;
  std::vector<Warning> warnings;  // the default path's kernel check
};

// Whether two choices of run options prepare a structure alike.
bool SameRunOptions(const RunOptions& a, const RunOptions& b);

// Checks the description as the command-line tool does for these run options, prepares and
// characterises it for the full 2-port (analysis/analysis_setup.h), building its junctions' matrices on
// `jobs` workers (analysis/workers.h; the characterisation does not depend on it). Throws AnalysisRefused with the
// first message box: at RefusedAt::kGeometry for a junction whose sections do not overlap, at
// RefusedAt::kStructure for every other refusal.
std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description,
                                                        const RunOptions& options, int jobs);

// The frequencies (Hz) of the structure's own sweep, points 0 .. M (none when M < 0).
std::vector<double> SweepFrequencies(const PreparedStructure& prepared);

// Analyses the set-up structure at each frequency (Hz), in the order given, for the full 2-port, on
// WorkerCount(jobs) workers at most (analysis/workers.h; the calling thread is one of them). Each result is the one the
// command-line tool's sweep with a 2-port output gives for that frequency, bit for bit, whatever the
// number of threads; no bell is rung.
std::vector<PointResult> AnalysePoints(const AnalysisSetup& setup, std::span<const double> frequencies, int jobs);

}  // namespace korvane::python
