/*
 * Takes a geometry through the whole analysis: it is formatted as structure text, read back and
 * prepared, characterised, and then solved point by point in parallel. The workers share the
 * prepared structure and the characterisation, while each thread has its own workspace. Messages
 * go to a collecting sink and come back to the caller as one error text.
 */
#include "design/filter_analysis.h"

#include <tbb/enumerable_thread_specific.h>

#include <memory>
#include <optional>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "design/parallel_points.h"
#include "model/structure.h"

namespace korvane::design {

namespace {

// The structure file text of geometry with a sweep over frequencies (the sweep is not used: the
// points are the caller's).
std::string StructureText(const FilterGeometry& geometry, const DesignCounts& counts,
                          const std::vector<double>& frequencies) {
  DesignFileSettings settings;
  settings.title[0] = "design analysis";
  settings.counts = counts;
  // front and back need a non-empty list; Analyse returns before this for an empty one.
  settings.sweepStartHz = frequencies.front();
  settings.sweepStopHz = frequencies.back();
  // A single frequency makes start and stop equal, which takes no interval; two or more are
  // covered by one.
  settings.intervalCount = frequencies.size() > 1 ? 1 : 0;
  return FormatFilterStructure(AsWritten(geometry), settings);
}

std::string MessagesText(const CollectingMessageSink& sink) {
  std::string text;
  for (const Message& message : sink.messages) {
    if (!text.empty()) text += "; ";
    text += message.text;
  }
  // A refusal without any message text still gives the caller something to show.
  return text.empty() ? "the analysis refused the structure" : text;
}

std::complex<double> ToStd(Complex value) { return {value.re, value.im}; }

}  // namespace

bool FilterAnalyser::Analyse(const FilterGeometry& geometry, const std::vector<double>& frequencies,
                             std::vector<PointResponse>& response, std::string& error) const {
  // Sized before the parallel loop, so that each worker assigns to its own element and the vector
  // never grows under the others.
  response.assign(frequencies.size(), PointResponse{});
  if (frequencies.empty()) return true;
  CollectingMessageSink sink;
  const std::optional<PreparedStructure> prepared =
      PreparedStructure::FromText(StructureText(geometry, counts_, frequencies), sink);
  if (!prepared) {
    error = MessagesText(sink);
    return false;
  }
  const std::shared_ptr<const Characterisation> characterisation = Characterise(*prepared, sink);
  if (!characterisation) {
    error = MessagesText(sink);
    return false;
  }
  // One workspace per worker thread; every point is a pure function of its frequency, so the
  // results are those of one thread whatever the number of workers.
  tbb::enumerable_thread_specific<std::unique_ptr<FrequencyWorkspace>> workspaces;
  ForEachPoint(frequencies.size(), [&](std::size_t i) {
    std::unique_ptr<FrequencyWorkspace>& workspace = workspaces.local();
    // Created at the thread's first point and reused for its later ones.
    if (!workspace) workspace = std::make_unique<FrequencyWorkspace>(*prepared);
    const PointResult point = AnalysePoint(*prepared, *characterisation, frequencies[i], *workspace);
    response[i] = {ToStd(point.s11), ToStd(point.s21)};
  });
  return true;
}

ResponseFunction FilterAnalyser::AsResponseFunction() const {
  // Captures this and not a copy, so the counts are read from the analyser at each call.
  return [this](const FilterGeometry& geometry, const std::vector<double>& frequencies,
                std::vector<PointResponse>& response,
                std::string& error) { return Analyse(geometry, frequencies, response, error); };
}

// Prepares a small structure with one iris and no cavity only to read its filling permittivity; no
// frequency point is computed. The counts are literals, so this analyser's own counts play no
// part, and 1.0 is returned if the structure is refused.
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
