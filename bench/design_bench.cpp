// The design of Chebyshev band-pass filters in WR-90 (irises 2 mm thick, centre 10 GHz, return loss
// 20 dB) on the analysis at the design's default counts (the extended path at its defaults) and, for
// comparison, on the default path at the largest counts the structure file admits: how long a whole
// design takes and how well it meets its requirements, after the synthesis alone and after the
// optimisation. Arguments: order, fractional bandwidth in per mille, path (1 extended, 0 default).
#include <benchmark/benchmark.h>

#include <string>

#include "design/filter_analysis.h"
#include "design/filter_design.h"

namespace {

using namespace korvane::design;

void BM_DesignFilter(benchmark::State& state) {
  FilterRequirements requirements;
  requirements.guide = {22.86, 10.16};
  requirements.order = static_cast<int>(state.range(0));
  const double bandwidth = state.range(1) * 1e-3;
  requirements.lowerEdgeHz = 10e9 * (1.0 - 0.5 * bandwidth);
  requirements.upperEdgeHz = 10e9 * (1.0 + 0.5 * bandwidth);
  requirements.returnLossDb = 20.0;
  requirements.irisThicknessMm = 2.0;
  const FilterAnalyser analyser(state.range(2) == 1 ? ExtendedDefaultCounts() : DesignCounts{44, 599, 17, false});
  DesignOutcome outcome;
  for (auto _ : state) {
    std::string error;
    if (!DesignFilter(requirements, analyser.AirPermittivity(), analyser.AsResponseFunction(), EquirippleSettings{}, {},
                      outcome, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  const double width = requirements.upperEdgeHz - requirements.lowerEdgeHz;
  const double centre = 0.5 * (requirements.lowerEdgeHz + requirements.upperEdgeHz);
  const ResponseSummary& s = outcome.synthesised;
  const ResponseSummary& f = outcome.final;
  // After synthesis: centre offset (% of the centre), width error (% of the width), worst in-band return loss.
  state.counters["syn_centre_pct"] = 100.0 * (0.5 * (s.levelBandLowHz + s.levelBandHighHz) - centre) / centre;
  state.counters["syn_width_pct"] = 100.0 * ((s.levelBandHighHz - s.levelBandLowHz) - width) / width;
  state.counters["syn_rl_db"] = s.worstReturnLossDb;
  // After optimisation: worst in-band return loss and the edge offsets (% of the width).
  state.counters["opt_rl_db"] = f.worstReturnLossDb;
  state.counters["opt_low_pct"] = 100.0 * (f.levelBandLowHz - requirements.lowerEdgeHz) / width;
  state.counters["opt_high_pct"] = 100.0 * (f.levelBandHighHz - requirements.upperEdgeHz) / width;
  state.counters["analyses"] = outcome.optimisation.evaluations;
  state.counters["points"] = static_cast<double>(outcome.frequencyPoints);
}
BENCHMARK(BM_DesignFilter)
    ->ArgsProduct({{3, 5, 7}, {20, 50}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
