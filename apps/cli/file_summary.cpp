#include "cli/file_summary.h"

#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "post/pass_band.h"

namespace korvane::cli {

namespace {

// 20 log10 of a magnitude, an exact zero taken as the smallest normal double (as the results file does).
double Decibels(korvane::Complex value) {
  double magnitude = korvane::Magnitude(value);
  if (magnitude == 0.0) magnitude = std::numeric_limits<double>::min();
  return 20.0 * std::log10(magnitude);
}

}  // namespace

void FileSummary::Add(const korvane::PointResult& point) {
  frequencyGHz_.push_back(point.frequency * 1e-9);
  transmissionDb_.push_back(Decibels(point.transmission));
  reflectionDb_.push_back(Decibels(point.reflection));
}

std::string FileSummary::Line(const std::string& file, double seconds, const std::vector<std::string>& outputs,
                              long long exactPoints, const std::string& accuracy) const {
  const auto points = static_cast<long long>(frequencyGHz_.size());
  std::string line = file + ": " + korvane::IntegerText(points) + (points == 1 ? " point" : " points");
  if (exactPoints >= 0 && exactPoints < points) line += " from " + korvane::IntegerText(exactPoints) + " exact";
  line += " in " + korvane::ReportNumberText(seconds, 2) + " s ->";
  for (std::size_t i = 0; i < outputs.size(); ++i) line += (i == 0 ? " " : ", ") + outputs[i];
  const korvane::PassBand band = korvane::FindPassBand(frequencyGHz_, transmissionDb_, reflectionDb_);
  if (band.found) {
    // As the plot's summary gives it: the return loss of the ripple band (over the whole -3 dB run
    // it would always be about 3 dB, reached at the edges).
    line += "; pass band " + korvane::ReportNumberText(band.lowerGHz, 4) +
            (band.lowerAtSweepEnd ? " (edge of the sweep)" : "") + " to " +
            korvane::ReportNumberText(band.upperGHz, 4) + " GHz" +
            (band.upperAtSweepEnd ? " (edge of the sweep)" : "") + ", return loss " +
            korvane::ReportNumberText(band.rippleReturnLossDb, 2) + " dB between its reflection minima";
  }
  if (!accuracy.empty()) line += "; " + accuracy;
  return line + "\n";
}

}  // namespace korvane::cli
