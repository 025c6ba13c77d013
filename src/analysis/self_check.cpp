#include "analysis/self_check.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

#include "analysis/analysis_setup.h"
#include "analysis/count_ladder.h"
#include "analysis/frequency_workspace.h"
#include "base/number_text.h"
#include "post/pass_band.h"

namespace korvane {

namespace {

// The smallest figure the self-check reports, as a fraction of the extended analysis's target.
constexpr double kResolvedFraction = 0.1;

// 20 log10 of a magnitude, an exact zero taken as the smallest normal double (as the results file does).
double Decibels(Complex value) {
  double magnitude = Magnitude(value);
  if (magnitude == 0.0) magnitude = std::numeric_limits<double>::min();
  return 20.0 * std::log10(magnitude);
}

// The ripple band of band: the sweep indices of its outermost reflection minima (its peak twice when
// it has fewer than two).
std::pair<std::size_t, std::size_t> RippleBand(const SweepDecibels& sweep, const PassBand& band) {
  std::vector<std::size_t> minima;
  for (std::size_t i = band.first + 1; i < band.last; ++i) {
    if (sweep.s11Db[i] < sweep.s11Db[i - 1] && sweep.s11Db[i] <= sweep.s11Db[i + 1]) minima.push_back(i);
  }
  if (minima.size() < 2) return {band.peak, band.peak};
  return {minima.front(), minima.back()};
}

// The index of the largest |S11| of the ripple band.
std::size_t LargestRippleReflection(const SweepDecibels& sweep, const PassBand& band) {
  const auto [low, high] = RippleBand(sweep, band);
  std::size_t worst = low;
  for (std::size_t i = low; i <= high; ++i) {
    if (sweep.s11Db[i] > sweep.s11Db[worst]) worst = i;
  }
  return worst;
}

// The steepest slope of |S21| (dB/MHz) over the ripple band of the sweep, from neighbouring points:
// a shift of the response by s MHz changes |S21| there by up to s times it.
double SteepestRippleSlope(const SweepDecibels& sweep) {
  const PassBand band = FindPassBand(sweep.frequencyGHz, sweep.s21Db, sweep.s11Db);
  if (!band.found) return 0.0;
  const auto [low, high] = RippleBand(sweep, band);
  double steepest = 0.0;
  for (std::size_t i = std::max<std::size_t>(low, 1); i <= high && i < sweep.s21Db.size(); ++i) {
    const double stepMHz = (sweep.frequencyGHz[i] - sweep.frequencyGHz[i - 1]) * 1e3;
    if (stepMHz != 0.0) steepest = std::max(steepest, std::fabs((sweep.s21Db[i] - sweep.s21Db[i - 1]) / stepMHz));
  }
  return steepest;
}

// The sweep point nearest the -3 dB crossing between inside and outside (neighbouring indices), with
// the slope of |S21| between them.
CheckedPoint EdgePoint(const SweepDecibels& sweep, std::size_t inside, std::size_t outside) {
  CheckedPoint point;
  point.kind = CheckedKind::Edge;
  const double toInside = std::fabs(sweep.s21Db[inside] - kPassBandLevelDb);
  const double toOutside = std::fabs(sweep.s21Db[outside] - kPassBandLevelDb);
  point.index = toInside <= toOutside ? inside : outside;
  const double stepMHz = (sweep.frequencyGHz[inside] - sweep.frequencyGHz[outside]) * 1e3;
  point.slopeDbPerMHz = stepMHz != 0.0 ? (sweep.s21Db[inside] - sweep.s21Db[outside]) / stepMHz : 0.0;
  return point;
}

void AddOnce(std::vector<CheckedPoint>& points, const CheckedPoint& point) {
  for (const CheckedPoint& p : points) {
    if (p.index == point.index) return;
  }
  points.push_back(point);
}

// The smallest finite |S21| among the sweep's points outside [first, last] (every point without a band).
std::optional<std::size_t> DeepestOutside(const SweepDecibels& sweep, const PassBand& band) {
  std::optional<std::size_t> deepest;
  for (std::size_t i = 0; i < sweep.s21Db.size(); ++i) {
    if (band.found && i >= band.first && i <= band.last) continue;
    if (!std::isfinite(sweep.s21Db[i])) continue;
    if (!deepest || sweep.s21Db[i] < sweep.s21Db[*deepest]) deepest = i;
  }
  return deepest;
}

std::string Figure(double value) { return SignificantNumberText(value, 2); }

// The analysis of structure with options at frequencies (Hz), or empty.
std::optional<std::vector<PointResult>> AnalyseAt(const StructureDescription& structure, const RunOptions& options,
                                                  const std::vector<double>& frequencies, int jobs,
                                                  const std::atomic<bool>* cancel) {
  CollectingMessageSink quiet;
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, quiet, {}, RunControl(jobs, cancel));
  if (!setup || (cancel != nullptr && cancel->load())) return std::nullopt;
  FrequencyWorkspace workspace(setup->prepared);
  std::vector<PointResult> points;
  for (double f : frequencies) {
    if (cancel != nullptr && cancel->load()) return std::nullopt;
    points.push_back(AnalysePoint(setup->prepared, *setup->characterisation, f, workspace));
  }
  return points;
}

RunOptions ExtendedOptions(const RunOptions& options, const std::optional<AnalysisCounts>& counts) {
  RunOptions reference;
  reference.extended = true;
  reference.counts = counts;
  reference.roughnessUm = options.roughnessUm;
  return reference;
}

// The estimate of a run with basis functions against the reference at the checked frequencies.
std::optional<AccuracyEstimate> Estimate(const StructureDescription& structure, const RunOptions& reference, int basis,
                                         int referenceBasis, const SweepDecibels& sweep,
                                         const std::vector<CheckedPoint>& points, int jobs,
                                         const std::atomic<bool>* cancel) {
  std::vector<double> frequencies;
  for (const CheckedPoint& p : points) frequencies.push_back(sweep.frequencyGHz[p.index] * 1e9);
  const std::optional<std::vector<PointResult>> values = AnalyseAt(structure, reference, frequencies, jobs, cancel);
  if (!values) return std::nullopt;
  return CompareWithReference(sweep, points, *values, ExtrapolationFactor(basis, referenceBasis));
}

// The extended analysis's own estimate and reference counts for structure (its counts as the extended
// analysis without given counts would choose them).
std::optional<std::pair<AccuracyEstimate, AnalysisCounts>> ExtendedEstimate(
    const StructureDescription& structure, const RunOptions& options, const SweepDecibels& extendedSweep,
    const std::vector<CheckedPoint>& points, int basis, int modes, int jobs, const std::atomic<bool>* cancel) {
  const std::optional<AnalysisCounts> next = NextRungCounts(basis, modes);
  if (!next) return std::nullopt;
  std::optional<AccuracyEstimate> estimate =
      Estimate(structure, ExtendedOptions(options, next), basis, next->basis, extendedSweep, points, jobs, cancel);
  if (!estimate) return std::nullopt;
  return std::make_pair(*estimate, *next);
}

}  // namespace

void SweepDecibels::Add(const PointResult& point) {
  frequencyGHz.push_back(point.frequency * 1e-9);
  s21Db.push_back(Decibels(point.transmission));
  s11Db.push_back(Decibels(point.reflection));
}

std::vector<CheckedPoint> SensitivePoints(const SweepDecibels& sweep) {
  std::vector<CheckedPoint> points;
  if (sweep.frequencyGHz.empty()) return points;
  const PassBand band = FindPassBand(sweep.frequencyGHz, sweep.s21Db, sweep.s11Db);
  if (band.found) {
    if (band.first > 0) AddOnce(points, EdgePoint(sweep, band.first, band.first - 1));
    if (band.last + 1 < sweep.frequencyGHz.size()) AddOnce(points, EdgePoint(sweep, band.last, band.last + 1));
    AddOnce(points, {LargestRippleReflection(sweep, band), CheckedKind::PassBand, 0.0});
    AddOnce(points, {band.peak, CheckedKind::PassBand, 0.0});
  }
  if (const std::optional<std::size_t> deepest = DeepestOutside(sweep, band)) {
    AddOnce(points, {*deepest, CheckedKind::StopBand, 0.0});
  }
  return points;
}

bool WithinTarget(const AccuracyEstimate& estimate, const AccuracyTarget& target) {
  return estimate.db <= target.db && estimate.mhz <= target.mhz;
}

AccuracyEstimate CompareWithReference(const SweepDecibels& sweep, const std::vector<CheckedPoint>& points,
                                      const std::vector<PointResult>& reference, double extrapolation) {
  AccuracyEstimate estimate;
  bool passBand = false;
  for (const CheckedPoint& p : points) passBand = passBand || p.kind == CheckedKind::PassBand;
  double worst = -1.0;  // the largest figure against its target so far
  for (std::size_t i = 0; i < points.size() && i < reference.size(); ++i) {
    const CheckedPoint& p = points[i];
    const double change = std::fabs(Decibels(reference[i].transmission) - sweep.s21Db[p.index]) * extrapolation;
    double against = 0.0;
    if (p.kind == CheckedKind::Edge && p.slopeDbPerMHz != 0.0) {
      const double shift = change / std::fabs(p.slopeDbPerMHz);
      estimate.mhz = std::max(estimate.mhz, shift);
      estimate.edges = true;
      against = shift / kExtendedAccuracyTarget.mhz;
    } else if (p.kind == CheckedKind::StopBand) {
      estimate.stopBandDb = std::max(estimate.stopBandDb, change);
      if (passBand) continue;
      estimate.db = std::max(estimate.db, change);
      against = change / kExtendedAccuracyTarget.db;
    } else {
      estimate.db = std::max(estimate.db, change);
      against = change / kExtendedAccuracyTarget.db;
    }
    if (against > worst) {
      worst = against;
      estimate.worstFrequencyGHz = sweep.frequencyGHz[p.index];
    }
  }
  // The response mostly shifts in frequency as the counts change: the pass band's |S21| moves by up to
  // the edges' shift times its steepest slope there.
  if (passBand) estimate.db = std::max(estimate.db, estimate.mhz * SteepestRippleSlope(sweep));
  // Below a tenth of the extended analysis's target the comparison resolves nothing smaller.
  estimate.db = std::max(estimate.db, kResolvedFraction * kExtendedAccuracyTarget.db);
  if (estimate.edges) estimate.mhz = std::max(estimate.mhz, kResolvedFraction * kExtendedAccuracyTarget.mhz);
  return estimate;
}

std::optional<AnalysisCounts> NextRungCounts(int basis, int modes) {
  // Two rungs up below the defaults, where a single rung's change can be far below the error left (the
  // response need not converge monotonically in few counts) and the rungs are cheap; one rung up from
  // the defaults, whose set-up two rungs up would cost a third of the sweep.
  const int rungs = static_cast<int>(std::size(kConvergenceLadder));
  for (int i = 0; i < rungs; ++i) {
    if (kConvergenceLadder[i].basis <= basis) continue;
    const int step = i + 1 <= kDefaultRung + 1 ? 1 : 0;
    const LadderRung& rung = kConvergenceLadder[std::min(i + step, rungs - 1)];
    return AnalysisCounts{rung.basis, kExtendedKernelLimit, std::max(rung.modes, modes)};
  }
  if (basis >= kExtendedBasisLimit) return std::nullopt;
  const int more = std::min(kExtendedBasisLimit, basis + (basis + 1) / 2);
  return AnalysisCounts{more, kExtendedKernelLimit, std::min(kExtendedModeLimit, std::max(modes, 48))};
}

double ExtrapolationFactor(int basis, int referenceBasis) {
  if (basis <= 0 || referenceBasis <= basis) return 1.0;
  return 1.0 / (1.0 - std::pow(static_cast<double>(basis) / referenceBasis, 1.25));
}

std::optional<SelfCheck> RunSelfCheck(const StructureDescription& structure, const RunOptions& options,
                                      const CountsUsed& used, const SweepDecibels& sweep, int jobs,
                                      const std::atomic<bool>* cancel, bool extendedToo) {
  const std::vector<CheckedPoint> points = SensitivePoints(sweep);
  if (points.empty()) return std::nullopt;
  SelfCheck check;
  check.extendedRun = used.extended;
  if (used.extended) {
    const auto own = ExtendedEstimate(structure, options, sweep, points, used.basis, used.modes, jobs, cancel);
    if (!own) return std::nullopt;
    check.estimate = own->first;
    check.reference = own->second;
    return check;
  }
  // The default path against the extended analysis with its own counts.
  std::vector<double> frequencies;
  for (const CheckedPoint& p : points) frequencies.push_back(sweep.frequencyGHz[p.index] * 1e9);
  const RunOptions extended = ExtendedOptions(options, std::nullopt);
  const std::optional<std::vector<PointResult>> values = AnalyseAt(structure, extended, frequencies, jobs, cancel);
  if (!values) return std::nullopt;
  const int extendedBasis = std::max(kExtendedMinimumBasis, used.basis);
  const int extendedModes = std::max(kExtendedMinimumModes, used.modes);
  check.estimate = CompareWithReference(sweep, points, *values, ExtrapolationFactor(used.basis, extendedBasis));
  check.reference = {extendedBasis, kExtendedKernelLimit, extendedModes};
  if (!extendedToo && WithinTarget(check.estimate, kDefaultPathNoteLevel)) return check;
  // The extended analysis's values at the same points, as a sweep of its own to check in turn.
  SweepDecibels extendedSweep = sweep;
  for (std::size_t i = 0; i < points.size(); ++i) {
    extendedSweep.s21Db[points[i].index] = Decibels((*values)[i].transmission);
    extendedSweep.s11Db[points[i].index] = Decibels((*values)[i].reflection);
  }
  const auto own =
      ExtendedEstimate(structure, options, extendedSweep, points, extendedBasis, extendedModes, jobs, cancel);
  if (own) {
    check.extendedEstimate = own->first;
    check.extendedReference = own->second;
  }
  return check;
}

std::string AccuracyText(const AccuracyEstimate& estimate) {
  std::string text = "accuracy about " + Figure(estimate.db) + " dB";
  if (estimate.edges) text += ", " + Figure(estimate.mhz) + " MHz";
  return text + " (estimated)";
}

std::string AccuracyCommentText(const SelfCheck& check) {
  return "Self-check: " + AccuracyText(check.estimate) + ", the pass band in dB and its -3 dB edges in MHz, against " +
         IntegerText(check.reference.basis) + " basis functions and " + IntegerText(check.reference.modes) +
         " modes at its most sensitive frequencies";
}

std::string SelfCheckAdvice(const SelfCheck& check) {
  const AccuracyEstimate& e = check.estimate;
  if (check.extendedRun) {
    if (WithinTarget(e, kExtendedAccuracyTarget)) return {};
    // Counts that would reach the target if the error falls as B^-1.25.
    const double ratio = std::max(e.db / kExtendedAccuracyTarget.db, e.mhz / kExtendedAccuracyTarget.mhz);
    const int reference = check.reference.basis;
    const int wanted = std::min(kExtendedBasisLimit, static_cast<int>(std::ceil(reference * std::pow(ratio, 0.8))));
    std::string text = "the self-check estimates the accuracy at about " + Figure(e.db) + " dB" +
                       (e.edges ? " and " + Figure(e.mhz) + " MHz" : std::string()) + " (worst at " +
                       MessageNumberText(e.worstFrequencyGHz) + " GHz), above the target of " +
                       Figure(kExtendedAccuracyTarget.db) + " dB and " + Figure(kExtendedAccuracyTarget.mhz) +
                       " MHz; run 'korvane converge' or try --extended --counts " +
                       AnalysisCountsText({wanted, kExtendedKernelLimit, std::max(check.reference.modes, 48)});
    return text;
  }
  if (WithinTarget(e, kDefaultPathNoteLevel)) return {};
  std::string text = "at the file's counts the pass band may be off by " + Figure(e.db) + " dB";
  if (e.edges) text += " and its edges by " + Figure(e.mhz) + " MHz";
  if (check.extendedEstimate) {
    text += "; --extended reaches " + Figure(check.extendedEstimate->db) + " dB";
    if (check.extendedEstimate->edges) text += " and " + Figure(check.extendedEstimate->mhz) + " MHz";
  } else {
    text += "; --extended is more accurate";
  }
  return text;
}

}  // namespace korvane
