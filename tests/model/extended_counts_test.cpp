/*
 * Checks the conversion between a B/K/M text and an AnalysisCounts in both directions. The parser
 * reports through its return value: an empty string means success, and any other string holds the
 * reason for the refusal. On a refusal the counts passed in must keep the values they had.
 */
#include "model/extended_counts.h"

#include <gtest/gtest.h>

#include <string>

using namespace korvane;

namespace {

TEST(ExtendedCounts, ParsesThreeWholeNumbers) {
  AnalysisCounts counts;
  EXPECT_EQ(ParseAnalysisCounts("100/330/32", counts), "");
  EXPECT_EQ(counts, (AnalysisCounts{100, 330, 32}));
  EXPECT_EQ(AnalysisCountsText(counts), "100/330/32");
  // The lower and the upper corner of the accepted ranges, with all three counts at their bound at
  // once.
  EXPECT_EQ(ParseAnalysisCounts("1/1/1", counts), "");
  EXPECT_EQ(ParseAnalysisCounts("1600/20000/200", counts), "");
}

TEST(ExtendedCounts, RefusesWhatIsNotCountsWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"", "must be B/K/M"},
      {"100/330", "must be B/K/M"},
      {"100/330/32/1", "must be B/K/M"},
      {"100//32", "each a whole number"},
      {"100/3x0/32", "each a whole number"},
      {"100/330/+32", "each a whole number"},
      {"1e2/330/32", "each a whole number"},
      {"0/330/32", "give 0 basis functions (must be from 1 to 1600)"},
      {"100/330/-1", "each a whole number"},
      {"1601/2000/32", "give 1601 basis functions (must be from 1 to 1600)"},
      {"100/20001/32", "give 20001 kernel elements (must be from 1 to 20000)"},
      {"100/330/201", "give 201 modes (must be from 1 to 200)"},
      {"100/99/32", "give 99 kernel elements (must be at least the basis functions and the modes, 100)"},
      {"10/20/32", "give 20 kernel elements (must be at least the basis functions and the modes, 32)"},
      {"99999999999/1/1", "each a whole number"},
  };
  for (const Case& c : cases) {
    // No refused text holds a 7, so a count written before the refusal would show up in the
    // comparison below.
    AnalysisCounts counts{7, 7, 7};
    const std::string problem = ParseAnalysisCounts(c.text, counts);
    // The reason only has to occur somewhere in the problem text, so the words around it are not
    // fixed here.
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.text << ": " << problem;
    EXPECT_EQ(counts, (AnalysisCounts{7, 7, 7})) << c.text;  // untouched
  }
}

}  // namespace
