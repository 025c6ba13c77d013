// libFuzzer target: any bytes as a results file, a group-delay file and a Touchstone file read back,
// and a results file that reads as the data of a response page. It aborts (a finding) when a reader
// breaks what every read must keep: a message exactly when the read is not complete, the path in every
// message, no value that is not finite, a pass band inside the sweep and no NaN in what a page draws.
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "plot/page_data.h"
#include "formats/group_delay_table.h"
#include "formats/results_table.h"
#include "formats/touchstone_reader.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view input) {
  std::cerr << "readback fuzzer: " << what << "\n--- file:\n" << input << "\n";
  std::abort();
}

// The report's promises: a message naming path exactly when the read is not complete.
void CheckReport(const korvane::ReadReport& report, const std::string& path, std::string_view input) {
  const bool complete = report.status == korvane::ReadStatus::kComplete;
  if (complete != report.message.empty()) Fail("message and status disagree: " + report.message, input);
  if (!complete && report.message.rfind(path + ": ", 0) != 0)
    Fail("message without its path: " + report.message, input);
}

void CheckFinite(double value, const char* what, std::string_view input) {
  if (!std::isfinite(value)) Fail(std::string("a value that is not finite: ") + what, input);
}

void CheckChart(const korvane::ChartData& chart, std::string_view input) {
  for (const double v : {chart.xMin, chart.xMax, chart.yMin, chart.yMax}) CheckFinite(v, "axis range", input);
  if (!(chart.xMax > chart.xMin) || !(chart.yMax > chart.yMin)) Fail("an empty axis range", input);
  for (const korvane::TraceData& trace : chart.traces) {
    for (const auto& part : trace.parts) {
      for (const korvane::ChartPoint& p : part) {
        CheckFinite(p.x, "trace x", input);
        CheckFinite(p.y, "trace y", input);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  korvane::ResultsTable results;
  const korvane::ReadReport resultsReport = korvane::ParseResultsText(input, "f.spv", results);
  CheckReport(resultsReport, "f.spv", input);
  for (const korvane::ResponsePoint& p : results.points) {
    for (const double v : {p.frequencyGHz, p.s11Db, p.s21Db, p.s21PhaseRad}) CheckFinite(v, "results", input);
  }
  if (resultsReport.status == korvane::ReadStatus::kComplete &&
      results.points.size() != static_cast<std::size_t>(results.intervalCount) + 1) {
    Fail("a complete results file whose points are not M + 1", input);
  }
  if (resultsReport.usable() && !results.points.empty()) {
    korvane::PageSources sources;
    sources.resultsPath = "f.spv";
    sources.results = results;
    for (const bool unwrap : {false, true}) {
      korvane::PageOptions options;
      options.unwrapPhase = unwrap;
      const korvane::PageData page = korvane::BuildPageData(sources, options);
      if (page.summary.empty()) Fail("a page without a summary", input);
      CheckChart(page.magnitude, input);
      CheckChart(page.phase, input);
      if (page.passBand.found) {
        const korvane::PassBand& band = page.passBand;
        if (!(band.lowerGHz <= band.upperGHz) || band.first > band.last || band.last >= results.points.size() ||
            band.peak < band.first || band.peak > band.last) {
          Fail("a pass band outside its run", input);
        }
        CheckFinite(band.worstReturnLossDb, "worst return loss", input);
        CheckFinite(band.centreInsertionLossDb, "insertion loss", input);
      }
    }
  }

  korvane::GroupDelayTable groupDelay;
  const korvane::ReadReport groupDelayReport = korvane::ParseGroupDelayText(input, "f.gdv", groupDelay);
  CheckReport(groupDelayReport, "f.gdv", input);
  for (const korvane::GroupDelayPoint& p : groupDelay.points) {
    CheckFinite(p.frequencyGHz, "group delay", input);
    CheckFinite(p.delayNs, "group delay", input);
  }

  for (const char* name : {"f.s2p", "f.txt"}) {
    korvane::TwoPortResponse twoPort;
    const korvane::ReadReport report = korvane::ParseTouchstoneText(input, name, twoPort);
    CheckReport(report, name, input);
    double previous = -1.0;
    for (const korvane::PointResult& p : twoPort.points) {
      CheckFinite(p.frequency, "frequency", input);
      if (!(p.frequency > previous)) Fail("frequencies that do not ascend", input);
      previous = p.frequency;
      for (const korvane::Complex s : {p.s11, p.s21, p.s12, p.s22}) {
        CheckFinite(s.re, "S-parameter", input);
        CheckFinite(s.im, "S-parameter", input);
      }
    }
  }
  return 0;
}
