#include <gtest/gtest.h>

#include <optional>

#include "analysis/analysis_setup.h"
#include "model/structure.h"

namespace {

using namespace korvane;

// A structure as a description asking for the extended analysis reads: the analysis runs it so.
TEST(RequestedAccuracy, AStructureAskingForTheExtendedAnalysisIsRunSo) {
  CollectingMessageSink sink;
  StructureDescription s;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", s, sink));
  s.requested = RequestedAccuracy{true, 120, 900, 20};
  const std::optional<AnalysisSetup> setup = SetUpAnalysis(s, RunOptions{}, sink);
  ASSERT_TRUE(setup) << FirstMessageLine(sink);
  EXPECT_TRUE(setup->prepared.structure().extended);
  EXPECT_EQ(setup->prepared.structure().basisCount, 120);
  EXPECT_EQ(setup->prepared.structure().modeCount, 20);
  // The caller's own choice of counts comes first.
  RunOptions chosen;
  chosen.extended = true;
  chosen.counts = AnalysisCounts{40, 400, 16};
  EXPECT_TRUE(CheckStructureForRun(s, chosen, sink));
  const std::optional<AnalysisSetup> own = SetUpAnalysis(s, chosen, sink);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->prepared.structure().basisCount, 40);
}

}  // namespace
