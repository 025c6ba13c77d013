/*
 * Gathers the points of a sweep in three parallel columns, in GHz and dB, and turns them into one
 * line of text. Add has to run once per point, in sweep order, before Line, which counts the
 * points and hands the columns to FindPassBand. The pass band part is left out when none is found.
 */
#include "cli/file_summary.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "post/pass_band.h"

namespace {

// 20 log10 of a magnitude, an exact zero taken as the smallest normal double (as the results file does).
double Decibels(korvane::Complex value) {
  double magnitude = korvane::Magnitude(value);
  // log10(0) is minus infinity; the smallest normal double, about 2.2e-308, gives about -6153 dB
  // instead.
  if (magnitude == 0.0) magnitude = std::numeric_limits<double>::min();
  return 20.0 * std::log10(magnitude);
}

std::string Fixed(double value, int decimals) {
  // The largest double has 309 digits before the point, so sign, point and the one to three
  // decimals used here still fit.
  char buffer[400];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

}  // namespace

void FileSummary::Add(const korvane::PointResult& point) {
  frequencyGHz_.push_back(point.frequency * 1e-9);
  transmissionDb_.push_back(Decibels(point.transmission));
  reflectionDb_.push_back(Decibels(point.reflection));
}

std::string FileSummary::Line(const std::string& file, double seconds, const std::vector<std::string>& outputs) const {
  std::string line = file + ": " + std::to_string(frequencyGHz_.size()) +
                     (frequencyGHz_.size() == 1 ? " point in " : " points in ") + Fixed(seconds, 2) + " s ->";
  for (std::size_t i = 0; i < outputs.size(); ++i) line += (i == 0 ? " " : ", ") + outputs[i];
  const korvane::PassBand band = korvane::FindPassBand(frequencyGHz_, transmissionDb_, reflectionDb_);
  if (band.found) {
    line += "; pass band " + Fixed(band.lowerGHz, 3) + (band.lowerAtSweepEnd ? " GHz (sweep's end)" : "") + " to " +
            Fixed(band.upperGHz, 3) + " GHz" + (band.upperAtSweepEnd ? " (sweep's end)" : "") + ", worst return loss " +
            Fixed(band.worstReturnLossDb, 1) + " dB";
  }
  return line + "\n";
}
