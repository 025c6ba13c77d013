/*
 * Checks what the allModeNumbers option changes in a characterisation and what it leaves alone.
 * Each test prepares a structure from a file, characterises it with and without the option, and
 * compares the mode numbers or the points analysed from the two results. A centred structure must
 * switch from odd numbers to consecutive ones with nearly the same response, while an asymmetric
 * one must not change at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "support/test_support.h"

namespace {

using korvane::Characterisation;
using korvane::CharacterisationOptions;
using korvane::CollectingMessageSink;
using korvane::PreparedStructure;

PreparedStructure Prepared(const std::string& path) {
  CollectingMessageSink sink;
  std::optional<PreparedStructure> prepared = PreparedStructure::FromFile(path, sink);
  EXPECT_TRUE(prepared.has_value());
  return *prepared;
}

// Counts up from 1 in steps of step: Numbers(3, 2) gives 1, 3, 5 and Numbers(3, 1) gives 1, 2, 3.
std::vector<int> Numbers(int count, int step) {
  std::vector<int> numbers;
  for (int k = 0; k < count; ++k) numbers.push_back(step * k + 1);
  return numbers;
}

TEST(CharacterisationOptions, AllModeNumbersForACentredStructureAndNoChangeOtherwise) {
  const PreparedStructure centred = Prepared(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv");
  const int kernel = centred.structure().kernelCount;
  CollectingMessageSink sink;
  const auto standard = korvane::Characterise(centred, sink);
  ASSERT_TRUE(standard);
  EXPECT_EQ(standard->modeNumbers, Numbers(kernel, 2));
  CharacterisationOptions all;
  all.allModeNumbers = true;
  const auto numbered = korvane::Characterise(centred, sink, all);
  ASSERT_TRUE(numbered);
  EXPECT_EQ(numbered->modeNumbers, Numbers(kernel, 1));
  // The option changes which modes are numbered, not how many static matrices have to be built.
  EXPECT_EQ(numbered->staticMatrixBuildCount, standard->staticMatrixBuildCount);

  // An asymmetric structure numbers all its modes either way, to the same bits.
  const PreparedStructure asymmetric = Prepared(testing_support::TestDataPath("golden/asym_offset_irises.iv"));
  const auto a = korvane::Characterise(asymmetric, sink);
  const auto b = korvane::Characterise(asymmetric, sink, all);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->modeNumbers, b->modeNumbers);
  // Both points go through this one workspace, so the second must not depend on what the first
  // left in it.
  korvane::FrequencyWorkspace workspace(asymmetric);
  const korvane::PointResult pa = korvane::AnalysePoint(asymmetric, *a, 10e9, workspace);
  const korvane::PointResult pb = korvane::AnalysePoint(asymmetric, *b, 10e9, workspace);
  EXPECT_EQ(pa.reflection.re, pb.reflection.re);
  EXPECT_EQ(pa.transmission.im, pb.transmission.im);
  // The one sink took the messages of all four Characterise calls, so this covers both structures.
  EXPECT_TRUE(sink.messages.empty());
}

TEST(CharacterisationOptions, EveryModeNumberGivesTheSameResponseOfACentredStructureToTheCountsAccuracy) {
  // Odd modes only is exact for a centred structure; with every mode the even ones do not couple,
  // but share the kernel's budget, so the response moves by no more than the accuracy of the counts.
  const PreparedStructure centred = Prepared(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv");
  CollectingMessageSink sink;
  CharacterisationOptions all;
  all.allModeNumbers = true;
  const auto standard = korvane::Characterise(centred, sink);
  // The list keeps its length, so it ends at about half the mode number: 120 entries reach 239 in
  // odd steps but only 120 in single steps.
  const auto numbered = korvane::Characterise(centred, sink, all);
  korvane::FrequencyWorkspace workspace(centred);
  for (const double f : {9.5e9, 10e9, 10.5e9}) {
    const korvane::PointResult a = korvane::AnalysePoint(centred, *standard, f, workspace);
    const korvane::PointResult b = korvane::AnalysePoint(centred, *numbered, f, workspace);
    // The tolerance is absolute and on magnitudes only; phase is not compared.
    EXPECT_NEAR(korvane::Magnitude(a.transmission), korvane::Magnitude(b.transmission), 0.02) << f;
    EXPECT_NEAR(korvane::Magnitude(a.reflection), korvane::Magnitude(b.reflection), 0.02) << f;
    // Without this, an ignored option would pass the two checks above.
    EXPECT_NE(a.transmission.re, b.transmission.re) << f;  // a different analysis, not the same one
  }
}

}  // namespace
