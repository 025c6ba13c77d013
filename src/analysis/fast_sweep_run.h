#pragma once

#include <atomic>
#include <functional>
#include <span>
#include <vector>

#include "analysis/analyse_points.h"
#include "analysis/characterisation.h"
#include "analysis/fast_sweep.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "analysis/progress_observer.h"
#include "analysis/run_control.h"
#include "analysis/run_options.h"
#include "model/structure.h"

namespace korvane {

// Analyses the points at these frequencies exactly (AnalysePoint), one result each in their order, into
// results. Returns false to stop the sweep (a cancellation).
using ExactPoints = std::function<bool(std::span<const double> frequencies, std::vector<PointResult>& results)>;

// A sweep whose points come from a fitted model, and how many of them were analysed exactly.
struct FastSweepPoints {
  std::vector<PointResult> points;
  long long exactCount = 0;
  bool stopped = false;  // exact returned false: points is empty
};

// The pieces of a sweep over frequencies (ascending) fitted on their own: the sweep is split wherever
// a mode the analysis carries (any of the mode count's modes in any section) changes between
// propagating, exactly at cutoff and cut off, each piece noting the cutoffs at its ends.
std::vector<SweepPiece> SplitAtCutoffs(const PreparedStructure& prepared, const Characterisation& characterisation,
                                       std::span<const double> frequencies);

// The fast sweep of the prepared structure at frequencies (ascending): the reported response and the
// fundamental-mode 2-port (with S12 and S22 when the characterisation is for the full 2-port) of
// every point from SweepAdaptively over SplitAtCutoffs, the points computed by exact. A point computed
// exactly is its exact result; a fitted point has the exact port modes and no rows of zeros.
FastSweepPoints SweepFast(const PreparedStructure& prepared, const Characterisation& characterisation,
                          std::span<const double> frequencies, const ExactPoints& exact, double tolerance,
                          FrequencyWorkspace& workspace);

// The exact points of a fast sweep through the one point loop (AnalysePoints) on control's workers,
// reading its cancellation flag but telling no observer. The arguments must outlive the callable.
ExactPoints ExactPointsOn(const PreparedStructure& prepared, const Characterisation& characterisation,
                          const RunControl& control, FrequencyWorkspace& workspace);

// The results at frequencies (any order, repeats allowed), one each in their order, on control's workers
// (its observer not told): with options.fastSweep those of SweepFast over the distinct frequencies
// ascending, else of AnalysePoints. Fewer (or none from a fast sweep) when control's cancellation
// stopped the run. exactPoints, when given, gets the count of exactly analysed points.
std::vector<PointResult> AnalyseListAsChosen(const RunOptions& options, const PreparedStructure& prepared,
                                             const Characterisation& characterisation,
                                             std::span<const double> frequencies, const RunControl& control,
                                             FrequencyWorkspace& workspace, long long* exactPoints = nullptr);

// The sweep of the prepared structure (AnalysePoints, analysis/analyse_points.h) with the points of
// SweepFast, the exact ones computed by the one point loop on control's workers: the cancellation flag
// is read before every exact point; the progress (and the rows of zeros of the exact points) and consume
// then follow in point order as in AnalysePoints. exactPoints, when given, gets the exact count.
SweepOutcome RunFastSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
                          FrequencyWorkspace& workspace, const RunControl& control, const PointConsumer& consume,
                          double tolerance, long long* exactPoints = nullptr);

// RunFastSweep when options ask for the fast sweep, else AnalysePoints over the structure's sweep
// (exactPoints then gets every point).
SweepOutcome RunSweepAsChosen(const RunOptions& options, const PreparedStructure& prepared,
                              const Characterisation& characterisation, FrequencyWorkspace& workspace,
                              const RunControl& control, const PointConsumer& consume,
                              long long* exactPoints = nullptr);

}  // namespace korvane
