// The sweep of a designed structure file.
#include <gtest/gtest.h>

#include "design/filter_design.h"

namespace {

using namespace korvane::design;

// The sweep a design writes: one band width beside the band on each side, but never below the ports'
// TE10 cutoff (WR-90: 6.557 GHz), where no value has a physical meaning.
TEST(DesignSweep, StaysAboveTheCutoff) {
  struct Case {
    double lowGHz, highGHz, startGHz;
  };
  for (const Case c : {Case{9.75, 10.25, 9.25}, Case{7.0, 7.5, 6.59}, Case{6.8, 7.0, 6.6}}) {
    FilterRequirements requirements;
    requirements.guide = {22.86, 10.16};
    requirements.lowerEdgeHz = c.lowGHz * 1e9;
    requirements.upperEdgeHz = c.highGHz * 1e9;
    const DesignSweep sweep = DesignFileSweep(requirements);
    EXPECT_NEAR(sweep.startHz, c.startGHz * 1e9, 1.0) << c.lowGHz;
    EXPECT_GT(sweep.startHz, 299792458.0 / (2 * 0.02286));
    EXPECT_NEAR(sweep.stopHz, (2 * c.highGHz - c.lowGHz) * 1e9, 1.0);
  }
}

}  // namespace
