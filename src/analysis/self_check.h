#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/counts_used.h"
#include "analysis/frequency_point.h"
#include "analysis/run_options.h"
#include "model/extended_counts.h"
#include "model/structure.h"

namespace korvane {

// The reported |S21| and |S11| of a sweep in dB, point by point: what the self-check reads of a run.
struct SweepDecibels {
  std::vector<double> frequencyGHz;
  std::vector<double> s21Db;
  std::vector<double> s11Db;
  void Add(const PointResult& point);
};

// What a sensitive point of a sweep stands for.
enum class CheckedKind {
  Edge,      // the sweep point nearest a -3 dB crossing of |S21|: its error is a shift in frequency
  PassBand,  // the largest reflection between the pass band's reflection minima, or its peak
  StopBand,  // the smallest transmission outside the pass band
};

struct CheckedPoint {
  std::size_t index = 0;  // in the sweep
  CheckedKind kind = CheckedKind::PassBand;
  double slopeDbPerMHz = 0.0;  // Edge: the local slope of |S21| from the sweep's neighbouring point
};

// The few points of a sweep where its response is most sensitive to the counts: near each -3 dB
// crossing of |S21| inside the sweep, at the largest in-band reflection and at the pass band's peak,
// and at the smallest transmission of a stop band inside the sweep. Each index once.
std::vector<CheckedPoint> SensitivePoints(const SweepDecibels& sweep);

// An estimate of how far a run is from converged counts.
struct AccuracyEstimate {
  double db = 0.0;                 // |S21| in the pass band (dB); without a pass band, at the checked points
  double mhz = 0.0;                // the -3 dB edges (MHz)
  double stopBandDb = 0.0;         // |S21| at the deepest point of a stop band (dB), for information
  double worstFrequencyGHz = 0.0;  // the checked frequency whose figure is largest against its target
  bool edges = false;              // a -3 dB crossing was checked (mhz means something)
};

// The estimate's targets: what the extended analysis aims at, and where the default path's note starts.
struct AccuracyTarget {
  double db;
  double mhz;
};
inline constexpr AccuracyTarget kExtendedAccuracyTarget{0.005, 0.05};
inline constexpr AccuracyTarget kDefaultPathNoteLevel{0.05, 0.5};

bool WithinTarget(const AccuracyEstimate& estimate, const AccuracyTarget& target);

// The estimate of the sweep from the reference's values at its checked points (reference[i] at
// points[i]), each difference multiplied by extrapolation (the error left beyond the reference).
AccuracyEstimate CompareWithReference(const SweepDecibels& sweep, const std::vector<CheckedPoint>& points,
                                      const std::vector<PointResult>& reference, double extrapolation);

// The counts a run of the extended analysis with basis functions and modes is checked against: below
// the defaults the second rung of the count ladder above them (up to 150 basis functions and 40
// modes), from the defaults the next rung (half as many again above its top), the kernel count of
// every junction by the per-junction rule. Empty when the basis count is at its ceiling.
std::optional<AnalysisCounts> NextRungCounts(int basis, int modes);

// How much of the error of a run with basis functions is left when it is compared with a reference
// with referenceBasis: the error falls as B^-1.25, so the difference is 1 - (B / B')^1.25 of it.
double ExtrapolationFactor(int basis, int referenceBasis);

// The self-check of a run: its estimate and the counts it was checked against.
struct SelfCheck {
  AccuracyEstimate estimate;
  bool extendedRun = false;  // the run was the extended analysis (else the default path)
  AnalysisCounts reference;  // the reference's basis functions, kernel cap and modes
  // The default path only, when its estimate exceeds kDefaultPathNoteLevel (or asked for): the
  // extended analysis's own estimate against the rung above it.
  std::optional<AccuracyEstimate> extendedEstimate;
  AnalysisCounts extendedReference;
};

// Checks a run of structure (as read, before the run's counts were applied) whose counts were used
// and whose sweep is sweep: re-analyses its sensitive points at the next rung (extended analysis) or
// with the extended analysis (default path), with options' roughness, the characterisation on jobs
// workers. Empty when there is nothing to check (no point, the counts at their ceiling), when the
// reference cannot be set up, or when cancel is set.
std::optional<SelfCheck> RunSelfCheck(const StructureDescription& structure, const RunOptions& options,
                                      const CountsUsed& used, const SweepDecibels& sweep, int jobs,
                                      const std::atomic<bool>* cancel = nullptr, bool extendedToo = false);

// "accuracy about 0.0008 dB, 0.004 MHz (estimated)" (no MHz figure without a checked edge).
std::string AccuracyText(const AccuracyEstimate& estimate);

// The Touchstone comment: "Self-check: accuracy about ... (estimated) against 150 basis functions and
// 40 modes at N sensitive frequencies".
std::string AccuracyCommentText(const SelfCheck& check);

// What a user is told of the check, or an empty string: for the extended analysis above
// kExtendedAccuracyTarget the warning's text (naming the frequency, suggesting counts), for the
// default path above kDefaultPathNoteLevel the note's text.
std::string SelfCheckAdvice(const SelfCheck& check);

}  // namespace korvane
