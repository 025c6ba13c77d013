/*
 * Turns a filter specification into iris widths and cavity lengths. The specification gives a
 * Chebyshev prototype and from it the inverter value each coupling needs. A root search then
 * analyses a lone iris at the centre frequency until its inverter matches, and the phases of the
 * irises found set the cavity lengths. Every analysis goes through AnalyseIris, which counts it;
 * on failure the result may be partly filled.
 */
#include "design/filter_synthesis.h"

#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "design/chebyshev_prototype.h"

namespace korvane::design {

namespace {

// The iris widths searched, as fractions of the guide width, and the accuracy of the search (mm).
constexpr double kNarrowestIris = 0.02;
constexpr double kWidestIris = 0.99;
constexpr double kWidthTolerance = 1e-7;
constexpr std::uintmax_t kMaxIterations = 60;

std::string Text(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", value);
  return buffer;
}

}  // namespace

bool AnalyseIris(const FilterGeometry& geometry, double widthMm, double frequencyHz, const ResponseFunction& analyse,
                 InverterEquivalent& iris, int& analyses, std::string& error) {
  // The iris alone between guides of length 0: its reference planes are its faces.
  FilterGeometry single;
  single.guideWidthMm = geometry.guideWidthMm;
  single.guideHeightMm = geometry.guideHeightMm;
  single.irisThicknessMm = geometry.irisThicknessMm;
  single.feedLengthMm = 0.0;
  single.irisWidthMm = {widthMm};
  std::vector<PointResponse> response;
  // Counted before the call, so a refused analysis counts too.
  ++analyses;
  if (!analyse(single, {frequencyHz}, response, error)) return false;
  iris = InverterOfSymmetricTwoPort(response[0].s11);
  return true;
}

bool SynthesiseFilter(const FilterSpecification& specification, double permittivity, const ResponseFunction& analyse,
                      SynthesisResult& result, std::string& error) {
  const int n = specification.order;
  const double a = specification.guide.widthMm * 1e-3;
  // Drops what an earlier call left; the cavity lengths below are only appended.
  result = SynthesisResult{};
  result.prototype = ChebyshevPrototype(n, RippleFromReturnLoss(specification.returnLossDb));
  result.band = MapPassBand(specification.lowerEdgeHz, specification.upperEdgeHz, a, permittivity);
  result.inverters = InverterValues(result.prototype, result.band.fractionalBandwidth);
  for (int j = 0; j <= n; ++j) {
    // Written as a negation so that a NaN is refused as well.
    if (!(result.inverters[j] < 1.0)) {
      error = "the pass band is too wide for direct-coupled cavities: coupling " + std::to_string(j) +
              " needs an inverter of " + Text(result.inverters[j]) + " (below 1 is possible)";
      return false;
    }
  }

  FilterGeometry& geometry = result.geometry;
  geometry.guideWidthMm = specification.guide.widthMm;
  geometry.guideHeightMm = specification.guide.heightMm;
  geometry.irisThicknessMm = specification.irisThicknessMm;
  // The feeds are one guide wavelength long at the centre; the factor turns metres into
  // millimetres.
  geometry.feedLengthMm = result.band.centreGuideWavelength * 1e3;
  geometry.irisWidthMm.assign(n + 1, 0.0);
  result.irises.assign(n + 1, InverterEquivalent{});

  // Each coupling of one half (the other mirrors it): the width whose inverter is the one needed.
  // The inverter grows with the aperture, so a bracketing search (TOMS 748, Alefeld, Potra and Shi)
  // over the widths finds it.
  const double f0 = result.band.centreFrequency;
  // Order 4 has couplings 0 to 4: 0, 1 and 2 are searched, and 0 and 1 are copied to 4 and 3.
  // Order 5 searches 0 to 2 and copies them to 5, 4 and 3.
  for (int j = 0; j <= n / 2; ++j) {
    bool failed = false;
    // A failed analysis returns 0.0, which the solver takes for a root and stops. The failed flag
    // tells it from a real root, and further calls skip the analysis, keeping the first error
    // text.
    auto mismatch = [&](double width) {
      InverterEquivalent iris;
      if (failed || !AnalyseIris(geometry, width, f0, analyse, iris, result.analyses, error)) {
        failed = true;
        return 0.0;
      }
      return iris.inverter - result.inverters[j];
    };
    // A guide 22.86 mm wide is searched from 0.4572 to 22.6314 mm.
    const double narrow = kNarrowestIris * geometry.guideWidthMm, wide = kWidestIris * geometry.guideWidthMm;
    const double atNarrow = mismatch(narrow), atWide = mismatch(wide);
    // Tested before the signs, since the 0.0 of a failure would pass as a valid bracket.
    if (failed) return false;
    // The solver needs a mismatch of opposite sign, or zero, at the two ends.
    if (atNarrow > 0.0 || atWide < 0.0) {
      error = "coupling " + std::to_string(j) + " needs an inverter of " + Text(result.inverters[j]) +
              ", which no iris " + Text(narrow) + " to " + Text(wide) + " mm wide gives";
      return false;
    }
    // The solver overwrites this limit with the number of evaluations it used, so each coupling
    // starts with a fresh one.
    std::uintmax_t iterations = kMaxIterations;
    // Handing over the two end values saves analysing both end widths again.
    const auto bracket = boost::math::tools::toms748_solve(
        mismatch, narrow, wide, atNarrow, atWide, [](double low, double high) { return high - low < kWidthTolerance; },
        iterations);
    if (failed) return false;
    const double width = 0.5 * (bracket.first + bracket.second);
    geometry.irisWidthMm[j] = geometry.irisWidthMm[n - j] = width;
    InverterEquivalent iris;
    // The midpoint itself may not have been analysed, and its phase is needed for the cavity
    // lengths.
    if (!AnalyseIris(geometry, width, f0, analyse, iris, result.analyses, error)) return false;
    result.irises[j] = result.irises[n - j] = iris;
  }

  std::vector<double> phases;
  for (const InverterEquivalent& iris : result.irises) phases.push_back(iris.phase);
  // The n + 1 phases, in coupling order, give n lengths, one for each cavity between two irises.
  for (double length : CavityLengths(phases, result.band.centreGuideWavelength)) {
    geometry.cavityLengthMm.push_back(length * 1e3);
  }
  return true;
}

}  // namespace korvane::design
