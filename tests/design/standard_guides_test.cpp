// Guide names and WIDTHxHEIGHT options.
#include "design/standard_guides.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace korvane::design;

TEST(StandardGuides, TableRunsFromWR28ToWR650WithBroadWallsAboutTwiceTheNarrow) {
  const auto& guides = StandardGuides();
  // Fatal, because front() and back() on an empty table would be undefined.
  ASSERT_GE(guides.size(), 17u);
  EXPECT_STREQ(guides.front().name, "WR-28");
  EXPECT_STREQ(guides.back().name, "WR-650");
  for (std::size_t i = 0; i < guides.size(); ++i) {
    // The WR number is the broad wall in hundredths of an inch.
    const std::string name = guides[i].name;
    // substr(3) drops "WR-". For WR-90, 22.86 mm / 25.4 * 100 = 90; the tolerance of 0.25 leaves
    // room for rounded dimensions and numbers.
    EXPECT_NEAR(guides[i].size.widthMm / 25.4 * 100.0, std::stod(name.substr(3)), 0.25) << name;
    const double aspect = guides[i].size.widthMm / guides[i].size.heightMm;
    EXPECT_GE(aspect, 1.9) << name;
    EXPECT_LE(aspect, 2.5) << name;
    // Strictly increasing widths also rule out duplicate entries.
    if (i > 0) {
      EXPECT_GT(guides[i].size.widthMm, guides[i - 1].size.widthMm) << name;
    }
  }
}

TEST(StandardGuides, ParsesNamesAndDimensions) {
  std::string error;
  // Case and the hyphen in a name do not matter, nor does the case of the x; all five spellings
  // must give the same size.
  for (const char* text : {"WR-90", "wr90", "WR90", "22.86x10.16", "22.86X10.16"}) {
    const auto size = ParseGuide(text, error);
    ASSERT_TRUE(size) << text;
    EXPECT_NEAR(size->widthMm, 22.86, 1e-12) << text;
    EXPECT_NEAR(size->heightMm, 10.16, 1e-12) << text;
  }
  const auto wr28 = ParseGuide("WR-28", error);
  ASSERT_TRUE(wr28);
  // 0.28 inch * 25.4 = 7.112 mm.
  EXPECT_NEAR(wr28->widthMm, 7.112, 1e-12);
  EXPECT_NEAR(wr28->heightMm, 3.556, 1e-12);
}

TEST(StandardGuides, RefusesWhatIsNeither) {
  // Some of these would get past a lenient number parser: "0x10" can be read as hexadecimal,
  // "nanxinf" holds two words that strtod accepts, and "22.86x10.16mm" starts with a valid size.
  for (const char* text : {"", "WR-91", "22.86", "22.86x", "x10", "0x10", "-22.86x10.16", "22,86x10,16",
                           "22.86x10.16mm", "axb", "nanxinf"}) {
    std::string error;
    EXPECT_FALSE(ParseGuide(text, error)) << text;
    // The message must quote the refused text, even when it is empty, and name the range of known
    // guides.
    EXPECT_NE(error.find(std::string("'") + text + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("WR-28 ... WR-650"), std::string::npos) << error;
  }
}

}  // namespace
