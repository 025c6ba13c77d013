#pragma once

#include <optional>

#include "analysis/fast_sweep.h"
#include "model/extended_counts.h"
#include "model/milled_corners.h"

namespace korvane {

// How an analysis is run, as its caller chooses it: the command-line options every analysing
// command shares, the desktop program's Options menu, the library's callers. The default is the
// default path: the structure file's counts within its capacities, in the fixed order of
// operations that the stored results reproduce byte for byte.
struct RunOptions {
  // The extended analysis: counts beyond the file's capacities (at least kExtendedMinimumBasis basis
  // functions and kExtendedMinimumModes modes, the file's where larger), a kernel count chosen per
  // junction, and faster arithmetic of its own.
  bool extended = false;
  // With extended only: these counts exactly, the kernel count capping the per-junction rule.
  std::optional<AnalysisCounts> counts;
  // RMS roughness of every wall (µm; 0: smooth walls), which raises the wall loss by the Hammerstad
  // factor of the surface resistance (solver/modal_constants.h). Lossless walls stay lossless.
  double roughnessUm = 0.0;
  // The fast sweep (analysis/fast_sweep.h): the points from a rational model fitted to a few exact
  // ones, each within fastSweepTolerance of the exact point relative to max(|S|, 1e-3).
  bool fastSweep = false;
  double fastSweepTolerance = kDefaultFastSweepTolerance;
  // A run of the runs layer checks itself after its sweep (analysis/self_check.h): a few sensitive
  // points again at higher counts, the estimate in its report. The command-line tool and the Python
  // module turn it on; it changes no results file.
  bool selfCheck = false;
  // With selfCheck on the default path: also the extended analysis's own estimate, whatever the
  // default path's (else only when the default path's is above its note level).
  bool selfCheckBoth = false;
  // The cutter's radius (mm; 0: sharp corners): every concave corner of the milled channel rounded
  // and resolved by a staircase of cornerSteps sections per rounded region (model/milled_corners.h;
  // 0: kDefaultCornerSteps). A radius runs the extended analysis, whose thin sections it needs.
  double cornerRadiusMm = 0.0;
  int cornerSteps = 0;
};

}  // namespace korvane
