#pragma once

#include <string>
#include <vector>

#include "analysis/frequency_point.h"

namespace korvane::cli {

// The line the command-line tool prints on a terminal after each complete analysis:
// "FILE: P points in 0.42 s -> NAME.spv, NAME.gdv", then, when the response has one, the pass band
// (post/pass_band.h) and its return loss between its reflection minima, as the plot's summary.
class FileSummary {
 public:
  // Takes the response of one written point (what the results file holds: the reported
  // reflection and transmission).
  void Add(const korvane::PointResult& point);

  // The line, with a line break, for the analysis of file into outputs in seconds; "P points from E
  // exact" when only exactPoints of them were analysed exactly (a fast sweep).
  // accuracy, when not empty, ends the line ("; accuracy about 0.0008 dB, 0.004 MHz (estimated)").
  std::string Line(const std::string& file, double seconds, const std::vector<std::string>& outputs,
                   long long exactPoints = -1, const std::string& accuracy = {}) const;

 private:
  std::vector<double> frequencyGHz_;
  std::vector<double> transmissionDb_;
  std::vector<double> reflectionDb_;
};

}  // namespace korvane::cli
