/*
 * Computes a filter's scattering parameters by way of structure-file text: the geometry is
 * formatted, the text is read back, and the structure read is set up and analysed. SetUp does this
 * preparation for both Analyse and CountsFor, and turns a refusal into an error text from the
 * messages collected. The text carries only the first and last frequency, while the points
 * themselves go directly to the analysis. No set-up is kept between calls, so each call builds its
 * own and leaves the analyser unchanged.
 */
#include "design/filter_analysis.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/analyse_points.h"
#include "analysis/analysis_setup.h"
#include "analysis/counts_used.h"
#include "analysis/fast_sweep_run.h"
#include "analysis/frequency_point.h"
#include "model/structure.h"

namespace korvane::design {

namespace {

// The structure file text of geometry with a sweep over frequencies (the sweep is not used: the
// points are the caller's). Before its kernel counts are known, the extended path at its defaults
// writes the basis count as the kernel count, which its analysis does not use.
std::string StructureText(const FilterGeometry& geometry, DesignCounts counts, const std::vector<double>& frequencies,
                          const DesignWalls& walls = {}) {
  // A kernel count below 1 means not known yet; the larger of the other two stands in, so 20 and
  // 35 give 35.
  if (counts.kernel < 1) counts.kernel = std::max(counts.basis, counts.modes);
  DesignFileSettings settings;
  settings.title[0] = "design analysis";
  settings.counts = counts;
  settings.sweepStartHz = frequencies.front();
  settings.sweepStopHz = frequencies.back();
  // A single frequency makes start and stop equal, which leaves no interval to divide.
  settings.intervalCount = frequencies.size() > 1 ? 1 : 0;
  settings.walls = walls;
  return FormatFilterStructure(AsWritten(geometry), settings);
}

std::string MessagesText(const CollectingMessageSink& sink) {
  std::string text;
  for (const Message& message : sink.messages) {
    if (!text.empty()) text += "; ";
    text += message.text;
  }
  // The fallback keeps the error from being empty when a refusal left no message text.
  return text.empty() ? "the analysis refused the structure" : text;
}

bool Finite(const FilterGeometry& g) {
  bool finite = std::isfinite(g.guideWidthMm) && std::isfinite(g.guideHeightMm) && std::isfinite(g.irisThicknessMm) &&
                std::isfinite(g.feedLengthMm);
  for (double width : g.irisWidthMm) finite = finite && std::isfinite(width);
  for (double length : g.cavityLengthMm) finite = finite && std::isfinite(length);
  return finite;
}

std::complex<double> ToStd(Complex value) { return {value.re, value.im}; }

// The analysis set-up of geometry as its file is analysed with the design's run options.
std::optional<AnalysisSetup> SetUp(const FilterGeometry& geometry, const DesignCounts& counts,
                                   const DesignWalls& walls, const RunControl& control,
                                   const std::vector<double>& frequencies, std::string& error) {
  // Tested before any text is formatted, so that a NaN or infinity from a trial geometry is
  // reported as such and not as a reading error.
  if (!Finite(geometry)) {
    error = "a dimension of the filter is not a finite number";
    return std::nullopt;
  }
  CollectingMessageSink sink;
  StructureDescription structure;
  std::optional<AnalysisSetup> setup;
  if (ReadStructureText(StructureText(geometry, counts, frequencies, walls), structure, sink)) {
    // The roughness goes in through the run options, besides the walls written into the text. If
    // reading or set-up fails, setup stays empty and the sink holds the reasons.
    setup = SetUpAnalysis(std::move(structure), RunOptionsFor(counts, walls.roughnessUm), sink, {}, control);
  }
  if (!setup) error = MessagesText(sink);
  return setup;
}

}  // namespace

bool FilterAnalyser::Analyse(const FilterGeometry& geometry, const std::vector<double>& frequencies,
                             std::vector<PointResponse>& response, std::string& error) const {
  // Sized before anything can fail, so after a refusal response still has one default entry per
  // frequency. The early return for an empty list also protects StructureText, which takes the
  // first and last frequency.
  response.assign(frequencies.size(), PointResponse{});
  if (frequencies.empty()) return true;
  const std::optional<AnalysisSetup> setup = SetUp(geometry, counts_, walls_, control_, frequencies, error);
  if (!setup) return false;
  // Every point is a pure function of its frequency, so the results are those of one worker
  // whatever the number of workers.
  RunOptions run = RunOptionsFor(counts_);
  run.fastSweep = fastSweepTolerance_.has_value();
  // The default only fills the field when no tolerance was given, since fastSweep is then false.
  run.fastSweepTolerance = fastSweepTolerance_.value_or(kDefaultFastSweepTolerance);
  FrequencyWorkspace workspace(setup->prepared);
  const std::vector<PointResult> points =
      AnalyseListAsChosen(run, setup->prepared, *setup->characterisation, frequencies, control_, workspace);
  for (std::size_t i = 0; i < points.size(); ++i) response[i] = {ToStd(points[i].s11), ToStd(points[i].s21)};
  return true;
}

ResponseFunction FilterAnalyser::AsResponseFunction() const {
  return [this](const FilterGeometry& geometry, const std::vector<double>& frequencies,
                std::vector<PointResponse>& response,
                std::string& error) { return Analyse(geometry, frequencies, response, error); };
}

bool FilterAnalyser::CountsFor(const FilterGeometry& geometry, double frequencyHz, DesignCounts& used,
                               std::string& error) const {
  used = counts_;
  // Nothing depends on the geometry in these cases, so no set-up is made and the geometry is not
  // checked.
  if (!counts_.extended || counts_.countsGiven) return true;
  const std::optional<AnalysisSetup> setup = SetUp(geometry, counts_, walls_, control_, {frequencyHz}, error);
  if (!setup) return false;
  const CountsUsed counts = CountsOf(setup->prepared, *setup->characterisation);
  used.basis = counts.basis;
  used.modes = counts.modes;
  used.kernelLow = counts.kernelLow;
  used.kernel = counts.kernelHigh;
  return true;
}

// Reads the value back from a small one-iris structure without cavities, so it comes from the same
// text and reader as the designs. If that structure is refused, 1.0, the permittivity of vacuum,
// is returned.
double FilterAnalyser::AirPermittivity() const {
  FilterGeometry plain;
  plain.guideWidthMm = 22.86;
  plain.guideHeightMm = 10.16;
  plain.feedLengthMm = 1.0;
  plain.irisWidthMm = {10.0};
  CollectingMessageSink sink;
  const std::optional<PreparedStructure> prepared =
      PreparedStructure::FromText(StructureText(plain, {16, 200, 8, false}, {10e9}), sink);
  return prepared ? prepared->structure().fillingPermittivity : 1.0;
}

}  // namespace korvane::design
