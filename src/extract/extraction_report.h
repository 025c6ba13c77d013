#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "extract/extraction.h"
#include "extract/structure_tuning.h"

namespace korvane::extract {

// The readable report of an extraction: band and fit, the rational model's poles and zeros, the
// transversal and folded matrices, the fitted in-line matrix with the resonators' frequencies, the
// external Q of both ports and the unloaded Q.
void PrintExtractionReport(std::ostream& out, const std::string& source, const Extraction& extraction);

// Per coupling and per resonator: extracted, target and the deviation.
void PrintDeviation(std::ostream& out, const Extraction& extraction, const Eigen::MatrixXd& target);

// The tuning table: per dimension its value, the change and the value to set.
void PrintTuning(std::ostream& out, const std::vector<TuningDimension>& dims);

// The JSON text of an extraction: coupling_matrix ((n + 2) x (n + 2), normalised), band, fit band,
// resonator_frequencies_ghz, external_q [port 1, port 2], unloaded_q (null when lossless), the
// transversal and folded matrices, poles and zeros, the rms error, and the target and tuning when given.
std::string ExtractionJson(const Extraction& extraction, const Eigen::MatrixXd* target,
                           const std::vector<TuningDimension>* tuning);

}  // namespace korvane::extract
