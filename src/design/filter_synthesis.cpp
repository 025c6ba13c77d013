/*
 * Turns the pass band, return loss and guide into iris widths and cavity lengths by repeated
 * rounds. A round takes the current cavity slopes to inverters, the inverters to iris widths
 * through a root search on the analysis, and the phases of those irises to cavity lengths, which
 * give the slopes for the next round. SynthesisResult carries this state between the steps, and
 * the width search writes into its geometry in place. A failed analysis or an inverter out of
 * reach ends the design with result partly filled.
 */
#include "design/filter_synthesis.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/number_text.h"
#include "design/chebyshev_prototype.h"
#include "solver/constants.h"

namespace korvane::design {

namespace {

// The iris widths searched, as fractions of the guide width, and the accuracy of the search (mm).
constexpr double kNarrowestIris = 0.02;
constexpr double kWidestIris = 0.99;
constexpr double kWidthTolerance = 1e-7;
constexpr std::uintmax_t kMaxIterations = 60;
// Rounds of inverters, widths and cavity slopes at most, and the relative change of the slopes
// at which they have settled.
constexpr int kMaxPasses = 6;
constexpr double kSlopeTolerance = 1e-4;

// A value for a message: five significant digits.
std::string Text(double value) { return korvane::SignificantNumberText(value, 5); }

}  // namespace

bool AnalyseIrisAt(const FilterGeometry& geometry, double widthMm, const std::vector<double>& frequencies,
                   const ResponseFunction& analyse, std::vector<InverterEquivalent>& irises, int& analyses,
                   std::string& error) {
  // The iris alone between guides of length 0: its reference planes are its faces.
  FilterGeometry single;
  // cavityLengthMm stays empty, which makes this a filter of order 0 with one iris.
  single.guideWidthMm = geometry.guideWidthMm;
  single.guideHeightMm = geometry.guideHeightMm;
  single.irisThicknessMm = geometry.irisThicknessMm;
  single.feedLengthMm = 0.0;
  single.irisWidthMm = {widthMm};
  std::vector<PointResponse> response;
  // Counted before the call, so the points of a refused analysis are included.
  analyses += static_cast<int>(frequencies.size());
  if (!analyse(single, frequencies, response, error)) return false;
  irises.clear();
  for (const PointResponse& point : response) irises.push_back(InverterOfSymmetricTwoPort(point.s11));
  return true;
}

bool AnalyseIris(const FilterGeometry& geometry, double widthMm, double frequencyHz, const ResponseFunction& analyse,
                 InverterEquivalent& iris, int& analyses, std::string& error) {
  std::vector<InverterEquivalent> irises;
  if (!AnalyseIrisAt(geometry, widthMm, {frequencyHz}, analyse, irises, analyses, error)) return false;
  iris = irises[0];
  return true;
}

namespace {

// Finds the width of iris j (and its mirror n - j) whose inverter at f0 is wanted, by a bracketing
// search over the widths (TOMS 748, Alefeld, Potra and Shi): the inverter grows with the aperture.
bool FindIrisWidth(int j, double wanted, double f0, const ResponseFunction& analyse, SynthesisResult& result,
                   std::string& error) {
  FilterGeometry& geometry = result.geometry;
  bool failed = false;
  // The root search has no way to report an error, so a failure is remembered in failed. Later
  // calls then return 0 without another analysis, which the search takes for an exact root and
  // ends on, and error keeps the first message.
  auto mismatch = [&](double width) {
    InverterEquivalent iris;
    if (failed || !AnalyseIris(geometry, width, f0, analyse, iris, result.analyses, error)) {
      failed = true;
      return 0.0;
    }
    return iris.inverter - wanted;
  };
  // In a guide 20 mm wide the search runs from 0.4 to 19.8 mm.
  const double narrow = kNarrowestIris * geometry.guideWidthMm, wide = kWidestIris * geometry.guideWidthMm;
  const double atNarrow = mismatch(narrow), atWide = mismatch(wide);
  if (failed) return false;
  // The root search needs values of opposite sign, or a zero, at its two ends. With an inverter
  // that grows with the width, a positive value at the narrow end or a negative one at the wide
  // end means wanted lies outside the range.
  if (atNarrow > 0.0 || atWide < 0.0) {
    error = "coupling " + std::to_string(j) + " needs an inverter of " + Text(wanted) + ", which no iris " +
            Text(narrow) + " to " + Text(wide) + " mm wide gives";
    return false;
  }
  // Passed by reference: the limit on evaluations going in, the number used coming out.
  std::uintmax_t iterations = kMaxIterations;
  const auto bracket = boost::math::tools::toms748_solve(
      mismatch, narrow, wide, atNarrow, atWide, [](double low, double high) { return high - low < kWidthTolerance; },
      iterations);
  if (failed) return false;
  const int n = static_cast<int>(geometry.irisWidthMm.size()) - 1;
  // The midpoint of a bracket narrower than the tolerance is within 5e-8 mm of the crossing.
  geometry.irisWidthMm[j] = geometry.irisWidthMm[n - j] = 0.5 * (bracket.first + bracket.second);
  return true;
}

}  // namespace

bool SynthesiseFilter(const FilterRequirements& requirements, double permittivity, const ResponseFunction& analyse,
                      SynthesisResult& result, std::string& error) {
  const int n = requirements.order;
  const double a = requirements.guide.widthMm * 1e-3;
  // The reset also zeroes analyses, which therefore counts this call alone.
  result = SynthesisResult{};
  result.prototype = ChebyshevPrototype(n, RippleFromReturnLoss(requirements.returnLossDb));
  result.band = MapPassBand(requirements.lowerEdgeHz, requirements.upperEdgeHz, a, permittivity);

  // A reference into result: the widths FindIrisWidth stores through result appear here at once.
  FilterGeometry& geometry = result.geometry;
  geometry.guideWidthMm = requirements.guide.widthMm;
  geometry.guideHeightMm = requirements.guide.heightMm;
  geometry.irisThicknessMm = requirements.irisThicknessMm;
  geometry.feedLengthMm = result.band.centreGuideWavelength * 1e3;
  geometry.irisWidthMm.assign(n + 1, 0.0);
  result.irises.assign(n + 1, InverterEquivalent{});
  result.irisPhaseSlopes.assign(n + 1, 0.0);
  // The slope pi / 2 of a half-wave cavity, needed because the first round forms its inverters
  // before any length is known.
  result.cavitySlopes.assign(n, 0.5 * kPi);

  const double f0 = result.band.centreFrequency;
  const double f1 = requirements.lowerEdgeHz, f2 = requirements.upperEdgeHz;
  const double beta0 = 2.0 * kPi / result.band.centreGuideWavelength;
  const double beta1 = 2.0 * kPi / result.band.lowerGuideWavelength;
  const double beta2 = 2.0 * kPi / result.band.upperGuideWavelength;
  for (result.passes = 1; result.passes <= kMaxPasses; ++result.passes) {
    result.inverters = InverterValues(result.prototype, result.band.fractionalBandwidth, result.cavitySlopes);
    for (int j = 0; j <= n; ++j) {
      // Written as a negation so that a NaN inverter is refused too.
      if (!(result.inverters[j] < 1.0)) {
        error = "the pass band is too wide for direct-coupled cavities: coupling " + std::to_string(j) +
                " needs an inverter of " + Text(result.inverters[j]) + " (below 1 is possible)";
        return false;
      }
    }
    // Each coupling of one half (the other mirrors it), then its phase at the centre and its change
    // over the band.
    for (int j = 0; j <= n / 2; ++j) {
      // For n = 5 this searches irises 0, 1 and 2 and fills 5, 4 and 3 from them. All n + 1 phases
      // must be in place before the cavity lengths are formed below.
      if (!FindIrisWidth(j, result.inverters[j], f0, analyse, result, error)) return false;
      std::vector<InverterEquivalent> irises;
      if (!AnalyseIrisAt(geometry, geometry.irisWidthMm[j], {f1, f0, f2}, analyse, irises, result.analyses, error)) {
        return false;
      }
      result.irises[j] = result.irises[n - j] = irises[1];
      // The entries follow the order f1, f0, f2 of the call above. The guide wavelength shrinks as
      // frequency rises, so beta2 exceeds beta1 and the divisor is positive for f1 < f2.
      result.irisPhaseSlopes[j] = result.irisPhaseSlopes[n - j] = (irises[2].phase - irises[0].phase) / (beta2 - beta1);
    }
    std::vector<double> phases;
    for (const InverterEquivalent& iris : result.irises) phases.push_back(iris.phase);
    const std::vector<double> lengths = CavityLengths(phases, result.band.centreGuideWavelength);
    geometry.cavityLengthMm.clear();
    for (double length : lengths) geometry.cavityLengthMm.push_back(length * 1e3);

    double change = 0.0;
    for (int j = 0; j < n; ++j) {
      const double slope = CavitySlope(lengths[j], result.irisPhaseSlopes[j], result.irisPhaseSlopes[j + 1], beta0);
      // The largest relative change of a cavity decides. A slope going from 1.5708 to 1.65 changes
      // by 0.05 and asks for another round, while 1.65 to 1.6501 is about 6e-5 and counts as
      // settled.
      change = std::max(change, std::fabs(slope / result.cavitySlopes[j] - 1.0));
      result.cavitySlopes[j] = slope;
    }
    // On leaving here the widths and lengths belong to the slopes of the round before, which
    // differ from the stored ones by less than the tolerance.
    if (change < kSlopeTolerance) break;
  }
  // A loop that runs out of rounds leaves the counter at 7, one more than were made.
  result.passes = std::min(result.passes, kMaxPasses);
  return true;
}

}  // namespace korvane::design
