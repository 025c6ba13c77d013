/*
 * Takes measured or simulated two-port data to an in-line coupling matrix in one pass. The
 * settings are checked first, then the samples inside the fit band are picked and a rational model
 * is fitted to them. Its transversal and folded matrices supply the starting point for a
 * least-squares refinement against the same samples. Resonator frequencies and Q values are read
 * off the refined matrix, so they follow the refinement and not the rational model.
 */
#include "extract/extraction.h"

#include <algorithm>
#include <cmath>

#include "extract/matrix_synthesis.h"

namespace korvane::extract {

namespace {

std::string Ghz(double hertz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", hertz * 1e-9);
  return text;
}

}  // namespace

int FewestFitPoints(int order) { return 4 * order + 10; }

// Both edges are inclusive, and points at or below zero frequency are dropped. Omega comes from
// the band's mapping, while offset is linear in frequency: a point half a bandwidth above centreHz
// gets offset 1.
NormalisedSamples SamplesIn(const TwoPortResponse& data, const NormalisedBand& band, double lowHz, double highHz) {
  NormalisedSamples samples;
  const auto value = [](Complex z) { return std::complex<double>(z.re, z.im); };
  for (const PointResult& point : data.points) {
    if (point.frequency < lowHz || point.frequency > highHz || point.frequency <= 0.0) continue;
    samples.omega.push_back(band.OmegaAt(point.frequency));
    samples.offset.push_back(2.0 * (point.frequency - band.centreHz) / band.bandwidthHz);
    samples.values.push_back({value(point.s11), (value(point.s21) + value(point.s12)) / 2.0, value(point.s22)});
  }
  return samples;
}

bool ExtractCouplingMatrix(const TwoPortResponse& data, const ExtractionSettings& settings, Extraction& result,
                           std::string& error) {
  // Cleared first so that nothing of an earlier call survives. A failure after the fit still
  // leaves the intermediate results filled, so only a true return makes result usable.
  result = Extraction{};
  if (settings.order < kLowestOrder || settings.order > kHighestOrder) {
    error = "--order " + std::to_string(settings.order) + " is out of range: " + std::to_string(kLowestOrder) +
            " to " + std::to_string(kHighestOrder) + " resonators";
    return false;
  }
  if (data.points.empty()) {
    error = "the data hold no point";
    return false;
  }
  // The range is read from the first and last point, which relies on points being in ascending
  // frequency.
  const double dataLow = data.points.front().frequency, dataHigh = data.points.back().frequency;
  const std::string dataRange = Ghz(dataLow) + " to " + Ghz(dataHigh) + " GHz";
  // Written as a negated condition so that a NaN edge is refused too.
  if (!(settings.bandLowHz > 0.0 && settings.bandLowHz < settings.bandHighHz)) {
    error = "--band: give F1:F2 in GHz with 0 < F1 < F2";
    return false;
  }
  if (settings.bandLowHz < dataLow || settings.bandHighHz > dataHigh) {
    error = "--band " + Ghz(settings.bandLowHz) + ":" + Ghz(settings.bandHighHz) + " GHz lies outside the data (" +
            dataRange + ")";
    return false;
  }
  const double width = settings.bandHighHz - settings.bandLowHz;
  // The fit edges come as a pair: only fitLowHz is tested, so a caller sets both or neither.
  if (settings.fitLowHz) {
    if (!(*settings.fitLowHz > 0.0 && *settings.fitLowHz < *settings.fitHighHz)) {
      error = "--fit: give F1:F2 in GHz with 0 < F1 < F2";
      return false;
    }
    if (*settings.fitLowHz < dataLow || *settings.fitHighHz > dataHigh) {
      error = "--fit " + Ghz(*settings.fitLowHz) + ":" + Ghz(*settings.fitHighHz) + " GHz lies outside the data (" +
              dataRange + ")";
      return false;
    }
    result.fitLowHz = *settings.fitLowHz;
    result.fitHighHz = *settings.fitHighHz;
  } else {
    // A band of 10 to 10.5 GHz gives 9.5 to 11 GHz, cut where the data end sooner.
    result.fitLowHz = std::max(settings.bandLowHz - width, dataLow);
    result.fitHighHz = std::min(settings.bandHighHz + width, dataHigh);
  }
  result.band = NormalisedBand::FromEdges(settings.bandLowHz, settings.bandHighHz);
  const NormalisedSamples samples = SamplesIn(data, result.band, result.fitLowHz, result.fitHighHz);
  result.fitPoints = static_cast<int>(samples.omega.size());
  if (result.fitPoints < FewestFitPoints(settings.order)) {
    error = "the fit band " + Ghz(result.fitLowHz) + " to " + Ghz(result.fitHighHz) + " GHz holds " +
            std::to_string(result.fitPoints) + " points; an order of " + std::to_string(settings.order) +
            " needs at least " + std::to_string(FewestFitPoints(settings.order));
    return false;
  }

  result.rational = FitRationalModel(samples, settings.order, 0);
  result.poles = Roots(result.rational.e);
  result.reflectionZeros = Roots(result.rational.f11);
  result.transmissionZeros = Roots(result.rational.p);
  result.transversal = TransversalMatrix(result.rational);
  result.folded = WithPositiveMainLine(FoldedMatrix(result.transversal));
  // The refinement reads just the main line and diagonal of the folded matrix, and takes
  // dissipation and port loading from the rational model.
  result.refined = RefineInlineMatrix(samples, result.folded, result.rational.dissipation, result.rational.loading);
  result.matrix = WithPositiveMainLine(result.refined.matrix);
  // A NaN from any earlier step reaches the matrix or the rms error, so this one test covers the
  // whole chain.
  if (!result.matrix.allFinite() || !std::isfinite(result.refined.rmsError)) {
    error = "the fit did not converge to a coupling matrix";
    return false;
  }
  const int n = settings.order;
  const double fbw = result.band.Fractional();
  for (int k = 1; k <= n; ++k) result.resonatorFrequencyHz.push_back(result.band.FrequencyAt(-result.matrix(k, k)));
  // With FBW 0.05 and a port coupling of 1.2 this is 1 / (0.05 * 1.44), about 13.9.
  result.externalQ[0] = 1.0 / (fbw * result.matrix(0, 1) * result.matrix(0, 1));
  result.externalQ[1] = 1.0 / (fbw * result.matrix(n, n + 1) * result.matrix(n, n + 1));
  const RefinedMatrix& refined = result.refined;
  // Dissipation counts only above three standard errors: 0.01 with an error of 0.002 passes, with
  // 0.004 it does not. The 1e-7 floor covers nearly exact data, whose standard error is itself
  // close to zero.
  if (refined.dissipation > 3.0 * refined.dissipationError && refined.dissipation > 1e-7) {
    result.unloadedQ = 1.0 / (fbw * refined.dissipation);
  }
  return true;
}

}  // namespace korvane::extract
