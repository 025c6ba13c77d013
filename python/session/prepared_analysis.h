#pragma once

#include <memory>
#include <span>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "model/structure.h"

namespace korvane::python {

// What the module computes once for a structure and keeps with it between analyses: the structure
// checked and prepared (thermal expansion, reversal, humid air) and its characterisation for the full
// 2-port (mode numbers, take-over choices, static matrices of the cascaded junctions and of the chain
// seen from its other end). Never changed once made,
// so any number of threads may analyse points of one at once.
struct PreparedAnalysis {
  PreparedStructure prepared;
  std::shared_ptr<const Characterisation> characterisation;
};

// Checks the description against the file format's limits, prepares and characterises it, as the
// command-line tool does before its sweep. Throws AnalysisRefused with the first message box: at
// RefusedAt::kStructure for the check and the preparation, at RefusedAt::kGeometry for the
// characterisation.
std::shared_ptr<const PreparedAnalysis> PrepareAnalysis(const StructureDescription& description);

// The frequencies (Hz) of the structure's own sweep, points 0 .. M (none when M < 0).
std::vector<double> SweepFrequencies(const PreparedStructure& prepared);

// Analyses the prepared structure at each frequency (Hz), in the order given, for the full 2-port, on
// `jobs` workers (0: every core; the results do not depend on it).
// Each result is the one the command-line tool's sweep with a 2-port output gives for that frequency,
// bit for bit; no bell is rung.
std::vector<PointResult> AnalysePoints(const PreparedAnalysis& analysis, std::span<const double> frequencies, int jobs);

}  // namespace korvane::python
