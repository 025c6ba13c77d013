/*
 * Joins a generic adaptive fit, which knows grid indices and flat arrays of complex numbers, to
 * the analysis of a structure, which knows frequencies and PointResult. SweepFast cuts the grid at
 * mode cutoffs, gives the pieces and a callback to SweepAdaptively, then rebuilds one result per
 * point from either the stored exact result or the fitted values. ExactPointsOn makes the exact
 * analysis behind that callback out of AnalysePoints. The caller's workspace serves first the
 * exact points and, once the fit has returned, the port modes of the fitted ones.
 * AnalyseListAsChosen and RunSweepAsChosen pick this route or the plain point loop from the
 * options.
 */
#include "analysis/fast_sweep_run.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <memory>
#include <optional>

#include "solver/constants.h"
#include "solver/modal_constants.h"

namespace korvane {

namespace {

// The complex values a fast sweep fits of each point: the reported response, S11 and S21, and with the
// full 2-port S12 and S22.
int FittedComponents(bool fullTwoPort) { return fullTwoPort ? 6 : 4; }

// The length of v decides how much is copied: four values stop after S21, six take S12 and S22
// too, so those two must stay last. FromValues reads the same order back, and v may not be longer
// than six.
void ToValues(const PointResult& r, std::span<std::complex<double>> v) {
  const Complex parts[] = {r.reflection, r.transmission, r.s11, r.s21, r.s12, r.s22};
  for (std::size_t j = 0; j < v.size(); ++j) v[j] = {parts[j].re, parts[j].im};
}

// Writes as many fields as v has values; with four, s12 and s22 keep what r held. Frequency, the
// 2-port flag and the port modes are left for the caller to set.
void FromValues(std::span<const std::complex<double>> v, PointResult& r) {
  Complex* parts[] = {&r.reflection, &r.transmission, &r.s11, &r.s21, &r.s12, &r.s22};
  for (std::size_t j = 0; j < v.size(); ++j) *parts[j] = {v[j].real(), v[j].imag()};
}

// The speed is that of the filling, so a relative permittivity of 4 halves it and doubles the
// wavenumber at the same frequency.
double Wavenumber(double frequency, double relativePermittivity) {
  const double speed = 1.0 / std::sqrt(kEpsilon0 * relativePermittivity * kMu0);
  return (2.0 * kPi * frequency) / speed;
}

// The state of every carried mode at a frequency: 1 propagating, 0 exactly at cutoff, -1 cut off.
std::vector<signed char> ModeStates(const StructureDescription& s, const std::vector<int>& modeNumbers,
                                    double frequency) {
  // Entry i * modeCount + j belongs to section i and mode index j. SplitAtCutoffs recovers both by
  // division and remainder, so the nesting of these loops must match it.
  std::vector<signed char> states;
  const double k = Wavenumber(frequency, s.fillingPermittivity);
  for (int i = 0; i < s.sectionCount; ++i) {
    for (int j = 0; j < s.modeCount; ++j) {
      const double b = ModalBetaSquared(i, modeNumbers[static_cast<std::size_t>(j)], k, s.sectionWidth.data());
      states.push_back(b > 0.0 ? 1 : (b == 0.0 ? 0 : -1));
    }
  }
  return states;
}

// The TE10 port modes of a point, as AnalysePoint finds them.
void PortModes(const PreparedStructure& prepared, const Characterisation& characterisation, double frequency,
               FrequencyWorkspace& ws, PointResult& result) {
  const StructureDescription& s = prepared.structure();
  // The mode count of 1 restricts the work to the first carried mode, which is row 0 of the tables
  // read below. The workspace tables are overwritten, so nothing else may be using them.
  ComputeModalConstants(s.sectionWidth.data(), s.guideHeight, s.conductivity, ws.gamma, ws.waveImpedance,
                        ws.asymptoticAdmittance, frequency, s.sectionCount, 1, characterisation.modeNumbers.data(),
                        s.fillingPermittivity);
  const int last = s.sectionCount - 1;
  result.inputPort = {ws.waveImpedance[0][0], ws.gamma[0][0]};
  result.outputPort = {ws.waveImpedance[0][last], ws.gamma[0][last]};
}

}  // namespace

// Compares the mode states of neighbouring points and starts a new piece at the later one when any
// state differs. The pieces are non-empty and cover the grid without gaps. With points 1, 2, 3, 4
// and one cutoff at 2.5, the result is points 0 to 1 with upperBranch 2.5 and points 2 to 3 with
// lowerBranch 2.5.
std::vector<SweepPiece> SplitAtCutoffs(const PreparedStructure& prepared, const Characterisation& characterisation,
                                       std::span<const double> frequencies) {
  const StructureDescription& s = prepared.structure();
  std::vector<SweepPiece> pieces;
  if (frequencies.empty()) return pieces;
  const double speed = 1.0 / std::sqrt(kEpsilon0 * s.fillingPermittivity * kMu0);
  std::vector<signed char> before = ModeStates(s, characterisation.modeNumbers, frequencies[0]);
  SweepPiece piece;
  for (std::size_t n = 1; n < frequencies.size(); ++n) {
    std::vector<signed char> now = ModeStates(s, characterisation.modeNumbers, frequencies[n]);
    if (now == before) continue;
    // The cutoffs met between the two points: the lowest ends this piece, the highest begins the next.
    double lowest = frequencies[n];
    // Both start at the opposite end of the interval, so the first cutoff found replaces them; at
    // least one is found, because the states differ.
    double highest = frequencies[n - 1];
    for (std::size_t k = 0; k < now.size(); ++k) {
      if (now[k] == before[k]) continue;
      const int section = static_cast<int>(k) / s.modeCount;
      const int mode = characterisation.modeNumbers[k % static_cast<std::size_t>(s.modeCount)];
      // Mode m is cut off at m * speed / (2 * width): speed 3e8 m/s and width 0.02 m put mode 1 at
      // 7.5 GHz. The state change was detected through ModalBetaSquared, so rounding could place
      // this value just outside the two points; the clamp keeps it between them.
      const double cutoff = std::clamp(mode * speed / (2.0 * s.sectionWidth[static_cast<std::size_t>(section)]),
                                       frequencies[n - 1], frequencies[n]);
      lowest = std::min(lowest, cutoff);
      highest = std::max(highest, cutoff);
    }
    piece.end = n;
    piece.upperBranch = lowest;
    pieces.push_back(piece);
    piece = SweepPiece{.begin = n, .end = 0, .lowerBranch = highest, .upperBranch = 0.0};
    before = std::move(now);
  }
  piece.end = frequencies.size();
  pieces.push_back(piece);
  // A point exactly at a cutoff is a piece of its own, with no branch inside it to speak of.
  for (SweepPiece& p : pieces) {
    // With points 1, 2, 3 and a cutoff at 2, the middle piece is point 1 alone with both branches
    // at 2, and both become 0 here. Its neighbours keep 2 as their branch, since it lies outside
    // them.
    if (p.lowerBranch >= frequencies[p.begin]) p.lowerBranch = 0.0;
    if (p.upperBranch <= frequencies[p.end - 1]) p.upperBranch = 0.0;
  }
  return pieces;
}

FastSweepPoints SweepFast(const PreparedStructure& prepared, const Characterisation& characterisation,
                          std::span<const double> frequencies, const ExactPoints& exact, double tolerance,
                          FrequencyWorkspace& workspace) {
  const int components = FittedComponents(characterisation.fullTwoPort);
  const auto width = static_cast<std::size_t>(components);
  // Exact results are kept whole, because the fit carries just the 2-port values and would lose
  // the port modes and the rows of zeros.
  std::vector<std::optional<PointResult>> exactResults(frequencies.size());
  const ExactValues values = [&](std::span<const std::size_t> points, std::span<std::complex<double>> out) {
    std::vector<double> at;
    for (std::size_t p : points) at.push_back(frequencies[p]);
    std::vector<PointResult> results;
    // A false return passes through SweepAdaptively and comes back as sweep.stopped.
    if (!exact(at, results)) return false;
    for (std::size_t k = 0; k < points.size(); ++k) {
      // Results must come in the order of points. With four components, the result at k = 2 fills
      // out[8] to out[11].
      ToValues(results[k], out.subspan(k * width, width));
      exactResults[points[k]] = results[k];
    }
    return true;
  };
  const std::vector<SweepPiece> pieces = SplitAtCutoffs(prepared, characterisation, frequencies);
  const AdaptiveSweep sweep = SweepAdaptively(frequencies, pieces, components, values, tolerance);

  FastSweepPoints fast;
  fast.exactCount = sweep.exactCount;
  // The count of exact points is still reported, but no partial list of points is handed out.
  if (sweep.stopped) {
    fast.stopped = true;
    return fast;
  }
  fast.points.reserve(frequencies.size());
  for (std::size_t n = 0; n < frequencies.size(); ++n) {
    if (exactResults[n]) {
      fast.points.push_back(*exactResults[n]);
      continue;
    }
    PointResult r;
    r.frequency = frequencies[n];
    r.fullTwoPort = characterisation.fullTwoPort;
    FromValues(std::span<const std::complex<double>>(sweep.values).subspan(n * width, width), r);
    PortModes(prepared, characterisation, frequencies[n], workspace, r);
    fast.points.push_back(r);
  }
  return fast;
}

ExactPoints ExactPointsOn(const PreparedStructure& prepared, const Characterisation& characterisation,
                          const RunControl& control, FrequencyWorkspace& workspace) {
  // Leaves out the observer, because the fit asks for points in scattered order; RunFastSweep
  // reports progress itself afterwards, in point order. The callable holds its own copy of this
  // control but refers to the structure, characterisation and workspace.
  const RunControl exactControl(control.jobs, control.cancel);
  return [&prepared, &characterisation, exactControl, &workspace](std::span<const double> at,
                                                                  std::vector<PointResult>& results) {
    results.clear();
    results.reserve(at.size());
    const SweepOutcome done = AnalysePoints(
        prepared, characterisation, PointFrequencies(at), exactControl,
        [&](long long, const PointResult& result) {
          // Accepts every point, so the consumer never ends the loop and a false return from the
          // callable means cancellation.
          results.push_back(result);
          return true;
        },
        workspace);
    return !done.cancelled;
  };
}

std::vector<PointResult> AnalyseListAsChosen(const RunOptions& options, const PreparedStructure& prepared,
                                             const Characterisation& characterisation,
                                             std::span<const double> frequencies, const RunControl& control,
                                             FrequencyWorkspace& workspace, long long* exactPoints) {
  const RunControl quiet(control.jobs, control.cancel);
  std::vector<PointResult> results;
  if (!options.fastSweep) {
    results.reserve(frequencies.size());
    AnalysePoints(prepared, characterisation, PointFrequencies(frequencies), quiet,
                  [&](long long, const PointResult& result) {
                    results.push_back(result);
                    return true;
                  },
                  workspace);
    // Counts the results delivered, which after a cancellation can be fewer than the frequencies
    // asked for.
    if (exactPoints != nullptr) *exactPoints = static_cast<long long>(results.size());
    return results;
  }
  // The fitted sweep runs over the distinct frequencies in ascending order; each listed point then
  // takes the result of its frequency.
  std::vector<double> grid(frequencies.begin(), frequencies.end());
  // The fit needs an ascending grid, and removing repeats avoids analysing a frequency twice.
  std::sort(grid.begin(), grid.end());
  grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
  const FastSweepPoints fast = SweepFast(prepared, characterisation, grid,
                                         ExactPointsOn(prepared, characterisation, quiet, workspace),
                                         options.fastSweepTolerance, workspace);
  if (exactPoints != nullptr) *exactPoints = fast.exactCount;
  if (fast.stopped) return results;
  results.reserve(frequencies.size());
  for (double frequency : frequencies) {
    // Each listed frequency is in the grid, so the lower bound is an exact match. A list of 3, 1,
    // 3 has the grid 1, 3 and takes points 1, 0, 1.
    const auto at = std::lower_bound(grid.begin(), grid.end(), frequency) - grid.begin();
    results.push_back(fast.points[static_cast<std::size_t>(at)]);
  }
  return results;
}

SweepOutcome RunFastSweep(const PreparedStructure& prepared, const Characterisation& characterisation,
                          FrequencyWorkspace& workspace, const RunControl& control, const PointConsumer& consume,
                          double tolerance, long long* exactPoints) {
  const StructureDescription& structure = prepared.structure();
  const int intervals = structure.intervalCount;
  std::vector<double> frequencies;
  // The end is included: 200 intervals make 201 points.
  for (long long n = 0; n <= intervals; ++n) frequencies.push_back(SweepFrequency(structure, n));

  const ExactPoints exact = ExactPointsOn(prepared, characterisation, control, workspace);
  const FastSweepPoints fast = SweepFast(prepared, characterisation, frequencies, exact, tolerance, workspace);
  if (exactPoints != nullptr) *exactPoints = fast.exactCount;

  SweepOutcome outcome;
  if (fast.stopped) {
    outcome.cancelled = true;
    return outcome;
  }
  // Reporting starts once the whole sweep is computed, so a consumer that stops early shortens the
  // output but saves no analysis.
  for (long long n = 0; n <= intervals; ++n) {
    const PointResult& result = fast.points[static_cast<std::size_t>(n)];
    if (control.progress != nullptr) {
      control.progress->NextPoint(n, intervals);
      if (result.zeroRowCount > 0) control.progress->RowsOfZeros(n, result.zeroRowCount);
    }
    // Counted before consume is asked, so the point at which the consumer stops is included.
    ++outcome.pointsDone;
    if (!consume(n, result)) {
      outcome.stoppedByConsumer = true;
      break;
    }
  }
  return outcome;
}

SweepOutcome RunSweepAsChosen(const RunOptions& options, const PreparedStructure& prepared,
                              const Characterisation& characterisation, FrequencyWorkspace& workspace,
                              const RunControl& control, const PointConsumer& consume, long long* exactPoints) {
  if (options.fastSweep) {
    return RunFastSweep(prepared, characterisation, workspace, control, consume, options.fastSweepTolerance,
                        exactPoints);
  }
  const SweepOutcome outcome = AnalysePoints(prepared, characterisation,
                                             PointFrequencies::SweepOf(prepared.structure()), control, consume,
                                             workspace);
  // In the plain loop each finished point is an exact one, also when the run ended early.
  if (exactPoints != nullptr) *exactPoints = outcome.pointsDone;
  return outcome;
}

}  // namespace korvane
