/*
 * Runs the extended analysis of one structure at successive rungs of kConvergenceLadder and
 * measures how far the response moves between neighbours. AnalyseRung turns a sweep into dB curves
 * and a pass band, CompareSteps reduces two such responses to their largest differences, and
 * WithinTolerance judges these. The recommendation is chosen after the whole ladder has run, so a
 * small early change does not cut it short.
 */
#include "converge/convergence_study.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "analysis/analysis_setup.h"
#include "analysis/analyse_points.h"

namespace korvane {

namespace {

constexpr double kLowestDb = -300.0;

double Decibels(Complex z) {
  const double magnitude = Magnitude(z);
  // A zero magnitude has no logarithm and 1e-20 would give -400 dB; both become -300, so a null
  // puts no infinity into CompareSteps.
  return magnitude > 0.0 ? std::max(kLowestDb, 20.0 * std::log10(magnitude)) : kLowestDb;
}

std::optional<StepResponse> AnalyseRung(const StructureDescription& structure, LadderRung rung,
                                        const RunControl& control, MessageSink& sink) {
  const auto start = std::chrono::steady_clock::now();
  RunOptions options;
  options.extended = true;
  options.counts = AnalysisCounts{rung.basis, kExtendedKernelLimit, rung.modes};
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(structure, options, sink, {}, control);
  if (!setup) return std::nullopt;
  const std::vector<PointResult> points =
      AnalysePoints(*setup, PointFrequencies::SweepOf(setup->prepared.structure()), control);

  StepResponse step;
  const std::vector<int>& kernels = setup->characterisation->kernelCounts;
  // Without kernel counts both ends fall back to the rung's mode count, since an empty range has
  // no element to dereference.
  const int high = kernels.empty() ? rung.modes : *std::max_element(kernels.begin(), kernels.end());
  step.kernelLow = kernels.empty() ? rung.modes : *std::min_element(kernels.begin(), kernels.end());
  step.counts = {rung.basis, high, rung.modes};
  for (const PointResult& point : points) {
    step.frequencyGHz.push_back(point.frequency * 1e-9);
    step.s11Db.push_back(Decibels(point.s11));
    step.s21Db.push_back(Decibels(point.s21));
  }
  step.band = FindPassBand(step.frequencyGHz, step.s21Db, step.s11Db);
  step.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return step;
}

}  // namespace

StepChange CompareSteps(const StepResponse& earlier, const StepResponse& later) {
  StepChange change;
  const std::size_t n = std::min(earlier.s21Db.size(), later.s21Db.size());
  for (std::size_t i = 0; i < n; ++i) {
    change.s21Db = std::max(change.s21Db, std::fabs(later.s21Db[i] - earlier.s21Db[i]));
    // A point going from -29 to -45 dB adds nothing, however large the move.
    if (later.s11Db[i] > kReflectionFloorDb && earlier.s11Db[i] > kReflectionFloorDb) {
      change.s11Db = std::max(change.s11Db, std::fabs(later.s11Db[i] - earlier.s11Db[i]));
    }
  }
  if (later.band.found) {
    // The band's indices belong to the later sweep, so i < n guards the earlier one when it is
    // shorter.
    for (std::size_t i = later.band.first; i <= later.band.last && i < n; ++i) {
      change.passBandS21Db = std::max(change.passBandS21Db, std::fabs(later.s21Db[i] - earlier.s21Db[i]));
    }
  }
  change.edges = earlier.band.found && later.band.found;
  if (change.edges) {
    change.lowerEdgeMHz = std::fabs(later.band.lowerGHz - earlier.band.lowerGHz) * 1e3;
    change.upperEdgeMHz = std::fabs(later.band.upperGHz - earlier.band.upperGHz) * 1e3;
  }
  return change;
}

bool WithinTolerance(const StepChange& change, const ConvergenceTolerance& tolerance) {
  // Without a band in both rungs the edge changes stay 0, and the dB limits alone decide.
  return change.s11Db <= tolerance.db && change.s21Db <= tolerance.db && change.lowerEdgeMHz <= tolerance.mhz &&
         change.upperEdgeMHz <= tolerance.mhz;
}

std::optional<ConvergenceStudy> RunConvergenceStudy(const StructureDescription& structure,
                                                    const ConvergenceTolerance& tolerance, const RunControl& control,
                                                    MessageSink& sink,
                                                    const StepObserver& onStep) {
  ConvergenceStudy study;
  for (const LadderRung& rung : kConvergenceLadder) {
    std::optional<StepResponse> step = AnalyseRung(structure, rung, control, sink);
    if (!step) return std::nullopt;
    study.steps.push_back(std::move(*step));
    if (study.steps.size() > 1) {
      study.changes.push_back(CompareSteps(study.steps[study.steps.size() - 2], study.steps.back()));
    }
    // Both arguments refer into vectors that may reallocate at the next rung, so an observer must
    // copy what it keeps.
    if (onStep) onStep(study.steps.back(), study.changes.empty() ? nullptr : &study.changes.back());
  }
  for (std::size_t i = 0; i < study.changes.size(); ++i) {
    if (WithinTolerance(study.changes[i], tolerance)) {
      // Index i is the earlier rung of the pair: if steps 2 and 3 are the first to agree, 2 is
      // recommended, not 3.
      study.recommended = static_cast<int>(i);
      break;
    }
  }
  return study;
}

}  // namespace korvane
