// The shared scanning and field layout of the text files: the structure reader and the group-delay
// reader take lines with the same rule, the results and group-delay files align fields alike.
#include <gtest/gtest.h>

#include <string>

#include "base/fixed_field.h"
#include "base/line_scan.h"

using namespace korvane;

namespace {

TEST(LineScan, TakesALineUpToItsBreakOrItsLimit) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t pos;
    std::size_t maxCharacters;
    std::size_t end;
    bool lineBreakTaken;
  };
  const Case cases[] = {
      {"LF", "abc\ndef", 0, 10, 4, true},
      {"CR LF", "abc\r\ndef", 0, 10, 5, true},
      {"lone CR is a character", "ab\rc\nd", 0, 10, 5, true},
      {"CR at the end", "ab\r", 0, 10, 3, false},
      {"end without a break", "abc", 0, 10, 3, false},
      {"break right after the limit is taken", "abc\nd", 0, 3, 4, true},
      {"CR LF right after the limit is taken", "abc\r\nd", 0, 3, 5, true},
      {"longer line stops at the limit", "abcd\n", 0, 3, 3, false},
      {"from the middle", "ab\ncd\n", 3, 10, 6, true},
      {"empty line", "\n\n", 1, 0, 2, true},
      {"at the end", "ab", 2, 5, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LineSkip skip = SkipLineText(c.text, c.pos, c.maxCharacters);
    EXPECT_EQ(skip.end, c.end);
    EXPECT_EQ(skip.lineBreakTaken, c.lineBreakTaken);
  }
}

TEST(LineScan, WhiteSpaceIsTheSixCharactersOfTheNumberSyntax) {
  EXPECT_EQ(SkipWhiteSpace(" \t\n\v\f\r1", 0), 6u);
  EXPECT_EQ(SkipWhiteSpace("  ", 0), 2u);
  EXPECT_EQ(SkipWhiteSpace("x ", 0), 0u);
  for (const char c : {'\0', '\x1c', '\xa0', '_'}) EXPECT_FALSE(IsWhiteSpace(c)) << static_cast<int>(c);
}

TEST(FixedField, RightAlignsAndWritesLongerTextInFull) {
  struct Case {
    double value;
    int decimals;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {10.01, 5, 22, "              10.01000"},
      {-0.0, 12, 20, "     -0.000000000000"},   // the sign of a zero is kept
      {-1e5, 12, 20, "-100000.000000000000"},   // fills its field
      {-1e6, 12, 20, "-1000000.000000000000"},  // longer: written in full
      {0.5, 0, 3, "  0"},
  };
  for (const Case& c : cases) {
    char field[kLongestFixedField];
    EXPECT_EQ(std::string(field, PutFixedField(field, c.value, c.decimals, c.width)), c.text);
  }
  // The longest text of a double fits.
  char field[kLongestFixedField];
  const char* end = PutFixedField(field, -1.7976931348623157e308, kMaxFieldDecimals, 20);
  EXPECT_EQ(static_cast<std::size_t>(end - field), kLongestFixedField);

  std::string line = "x";
  AppendRightAligned(line, "Freq. (GHz)", 14);
  AppendRightAligned(line, "Group Delay (ns)", 10);
  EXPECT_EQ(line, "x   Freq. (GHz)Group Delay (ns)");
}

}  // namespace
