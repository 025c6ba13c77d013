#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "analysis/count_ladder.h"
#include "analysis/run_control.h"
#include "model/extended_counts.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "post/pass_band.h"

namespace korvane {

// The response at one rung.
struct StepResponse {
  AnalysisCounts counts;  // the basis and mode counts, and the largest kernel count of a junction
  int kernelLow = 0;      // the smallest kernel count of a junction
  std::vector<double> frequencyGHz;
  std::vector<double> s11Db;  // |S11| and |S21| of the fundamental-mode 2-port (dB, at least -300)
  std::vector<double> s21Db;
  PassBand band;         // the -3 dB pass band of |S21|
  double seconds = 0.0;  // set-up and sweep
};

// How much a rung's response differs from the rung before.
struct StepChange {
  double s11Db = 0.0;          // largest change of |S11| over the sweep (dB)
  double s21Db = 0.0;          // largest change of |S21| over the sweep (dB)
  double passBandS21Db = 0.0;  // largest change of |S21| over the points of the later rung's pass band
  bool edges = false;          // both rungs have a pass band
  double lowerEdgeMHz = 0.0;   // change of the -3 dB edges (MHz), when edges
  double upperEdgeMHz = 0.0;
};

// What a convergence study found.
struct ConvergenceStudy {
  std::vector<StepResponse> steps;  // one per rung, in ladder order
  std::vector<StepChange> changes;  // changes[i]: steps[i + 1] against steps[i]
  // The first rung whose step to the next one changes |S11| and |S21| by no more than the dB
  // tolerance and the band edges by no more than the MHz tolerance; -1 when no rung does.
  int recommended = -1;
};

// The tolerances of the recommendation.
struct ConvergenceTolerance {
  double db = 0.01;
  double mhz = 0.03;
};

// The largest change that counts for the recommendation: |S11| and |S21| over the sweep, where a
// change of |S11| is only counted at points where |S11| is above kReflectionFloorDb in both rungs
// (the depth of a reflection zero is the most sensitive quantity of a response and says nothing
// about the filter's behaviour in use).
inline constexpr double kReflectionFloorDb = -30.0;

// Told of each rung as soon as it is analysed: its response and its change against the rung before
// (null for the first).
using StepObserver = std::function<void(const StepResponse& step, const StepChange* change)>;

// Analyses structure (as read) at every rung of the ladder with the extended analysis, the
// characterisation and the sweep of each on control's workers (analysis/run_control.h), telling
// onStep after each rung. Empty after the message of a rung that failed (sink).
std::optional<ConvergenceStudy> RunConvergenceStudy(const StructureDescription& structure,
                                                    const ConvergenceTolerance& tolerance, const RunControl& control,
                                                    MessageSink& sink, const StepObserver& onStep = {});

// The change of later against earlier (same sweep).
StepChange CompareSteps(const StepResponse& earlier, const StepResponse& later);

// True when change is within tolerance (the recommendation's rule).
bool WithinTolerance(const StepChange& change, const ConvergenceTolerance& tolerance);

}  // namespace korvane
