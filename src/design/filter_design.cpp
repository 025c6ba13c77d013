#include "design/filter_design.h"

#include <algorithm>
#include <boost/math/tools/toms748_solve.hpp>
#include <cmath>
#include <cstdint>

#include "solver/constants.h"

namespace korvane::design {

namespace {

constexpr double kEdgeToleranceHz = 1e3;
// Corrections of the synthesis's band at most, and the offset of the edges (fraction of the band
// width) below which the band counts as met.
constexpr int kBandCorrections = 2;
constexpr double kSettledEdge = 0.001;

double Decibels(std::complex<double> value) { return 20.0 * std::log10(std::max(std::abs(value), 1e-15)); }

// The frequency between inside and outside (sweep points on either side of a crossing) where
// |S11| crosses -returnLossDb.
bool RefineCrossing(const FilterGeometry& geometry, const ResponseFunction& analyse, double returnLossDb, double inside,
                    double outside, double& crossing, long long& frequencyPoints, std::string& error) {
  bool failed = false;
  auto excess = [&](double f) {
    std::vector<PointResponse> response;
    ++frequencyPoints;
    if (failed || !analyse(geometry, {f}, response, error)) {
      failed = true;
      return 0.0;
    }
    return Decibels(response[0].s11) + returnLossDb;
  };
  const double low = std::min(inside, outside), high = std::max(inside, outside);
  const double atLow = excess(low), atHigh = excess(high);
  if (failed) return false;
  if ((atLow > 0.0) == (atHigh > 0.0)) {  // no sign change between the points: keep the interpolated edge
    return true;
  }
  std::uintmax_t iterations = 40;
  const auto bracket = boost::math::tools::toms748_solve(
      excess, low, high, atLow, atHigh, [](double a, double b) { return b - a < kEdgeToleranceHz; }, iterations);
  if (failed) return false;
  crossing = 0.5 * (bracket.first + bracket.second);
  return true;
}

}  // namespace

DesignSweep DesignFileSweep(const FilterRequirements& requirements) {
  const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
  // Never below the ports' TE10 cutoff, where no value has a physical meaning: at the earliest half
  // a percent above it, on a whole MHz.
  const double cutoffHz = 1.0 / std::sqrt(kEpsilon0 * kMu0) / (2.0 * requirements.guide.widthMm * 1e-3);
  const double lowest = std::ceil(cutoffHz * 1.005 * 1e-6) * 1e6;
  return {std::max(requirements.lowerEdgeHz - width, lowest), requirements.upperEdgeHz + width, 400};
}

std::vector<double> DesignSweepFrequencies(const DesignSweep& sweep) {
  std::vector<double> frequencies;
  for (int i = 0; i <= sweep.intervalCount; ++i) {
    // As the analysis forms the frequency of point i of a sweep.
    frequencies.push_back((sweep.stopHz - sweep.startHz) / sweep.intervalCount * i + sweep.startHz);
  }
  return frequencies;
}

bool SummariseResponse(const FilterRequirements& requirements, const FilterGeometry& geometry,
                       const ResponseFunction& analyse, ResponseSummary& summary, long long& frequencyPoints,
                       std::string& error) {
  const DesignSweep sweep = DesignFileSweep(requirements);
  SampledResponse sampled;
  sampled.frequencyHz = DesignSweepFrequencies(sweep);
  std::vector<PointResponse> response;
  frequencyPoints += static_cast<long long>(sampled.frequencyHz.size());
  if (!analyse(geometry, sampled.frequencyHz, response, error)) return false;
  for (const PointResponse& point : response) {
    sampled.s11Db.push_back(Decibels(point.s11));
    sampled.s21Db.push_back(Decibels(point.s21));
  }
  summary = ResponseSummary{};
  summary.measures =
      MeasureBand(sampled, requirements.returnLossDb, requirements.lowerEdgeHz, requirements.upperEdgeHz);
  summary.worstReturnLossDb = summary.measures.worstReturnLossDb;
  summary.levelBandFound = summary.measures.levelBandFound;
  if (!summary.levelBandFound) return true;
  summary.levelBandLowHz = summary.measures.levelBandLowHz;
  summary.levelBandHighHz = summary.measures.levelBandHighHz;
  const std::vector<double>& f = sampled.frequencyHz;
  const int low = summary.measures.levelLowOutside, high = summary.measures.levelHighOutside;
  if (low >= 0 && !RefineCrossing(geometry, analyse, requirements.returnLossDb, f[low + 1], f[low],
                                  summary.levelBandLowHz, frequencyPoints, error)) {
    return false;
  }
  if (high >= 0 && !RefineCrossing(geometry, analyse, requirements.returnLossDb, f[high - 1], f[high],
                                   summary.levelBandHighHz, frequencyPoints, error)) {
    return false;
  }
  return true;
}

bool DesignFilter(const FilterRequirements& requirements, double permittivity, const ResponseFunction& analyse,
                  const EquirippleSettings& settings, const std::function<bool()>& interrupted, DesignOutcome& outcome,
                  std::string& error, const ResponseFunction* refine) {
  outcome = DesignOutcome{};
  const ResponseFunction& refined = refine ? *refine : analyse;
  // The classical synthesis, then its band edges at the return-loss level measured on the analysis
  // and the band it is designed for moved by their offsets (the narrow-band approximations of the
  // method leave the response a little off the band, by about 0.13 % of the centre frequency for
  // a 5 % band in WR-90).
  FilterRequirements target = requirements;
  for (int round = 0; round <= kBandCorrections; ++round) {
    if (!SynthesiseFilter(target, permittivity, analyse, outcome.synthesis, error)) return false;
    outcome.frequencyPoints += outcome.synthesis.analyses;
    if (!SummariseResponse(requirements, outcome.synthesis.geometry, analyse, outcome.synthesised,
                           outcome.frequencyPoints, error)) {
      return false;
    }
    outcome.bandCorrections = round;
    if (round == kBandCorrections || !outcome.synthesised.levelBandFound) break;
    if (interrupted && interrupted()) break;  // the synthesis so far stands; the optimisation is skipped below
    const double lowOffset = outcome.synthesised.levelBandLowHz - requirements.lowerEdgeHz;
    const double highOffset = outcome.synthesised.levelBandHighHz - requirements.upperEdgeHz;
    const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
    if (std::max(std::fabs(lowOffset), std::fabs(highOffset)) < kSettledEdge * width) break;
    target.lowerEdgeHz -= lowOffset;
    target.upperEdgeHz -= highOffset;
  }
  outcome.geometry = outcome.synthesis.geometry;
  if (interrupted && interrupted()) {
    outcome.interrupted = true;
  } else {
    outcome.optimisation = OptimiseEquiripple(requirements, outcome.geometry, refined, settings, interrupted);
    outcome.optimised = true;
    outcome.frequencyPoints += outcome.optimisation.frequencyPoints;
    outcome.geometry = outcome.optimisation.geometry;
    outcome.interrupted = outcome.optimisation.outcome == LocalSearchOutcome::kInterrupted;
  }
  if (settings.gridMm > 0.0) RoundGeometryToGrid(outcome.geometry, settings.gridMm);
  return SummariseResponse(requirements, outcome.geometry, refined, outcome.final, outcome.frequencyPoints, error);
}

}  // namespace korvane::design
