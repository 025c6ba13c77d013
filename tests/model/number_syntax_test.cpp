/*
 * Checks which texts ParseReal and ParseInteger accept at position 0, what number they yield and
 * how far they advance. Both take the longest valid prefix and leave the rest, so trailing text is
 * no failure. A refused text must leave the position at 0, which the tables check row by row.
 */
#include "base/number_syntax.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace korvane;

namespace {

TEST(NumberSyntax, Reals) {
  struct Case {
    const char* text;
    bool ok;
    double value;
    // Characters consumed: "1e+" gives 1, since an exponent without digits is left unread.
    std::size_t used;
  };
  const Case cases[] = {
      {"22.86", true, 22.86, 5},
      {"+3", true, 3.0, 2},
      {"-0.5e-3x", true, -0.5e-3, 7},
      {".25", true, 0.25, 3},
      {"-.25", true, -0.25, 4},
      {"12.", true, 12.0, 3},
      {"200elements", true, 200.0, 3},
      {"1e+", true, 1.0, 1},
      {"1E5", true, 1e5, 3},
      {"2,5", true, 2.0, 1},
      {"1e-400", true, 0.0, 6},
      {"4e-320", true, 4e-320, 6},
      {"nan", false, 0, 0},
      {"inf", false, 0, 0},
      {"-infinity", false, 0, 0},
      {"1e999", false, 0, 0},
      {"0x10", true, 0.0, 1},
      {".", false, 0, 0},
      {"-", false, 0, 0},
      {"", false, 0, 0},
      {"e5", false, 0, 0},
      {" 1", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    // No row expects -99, so a refused text that still wrote to the output is caught.
    double value = -99.0;
    EXPECT_EQ(ParseReal(c.text, pos, value), c.ok) << c.text;
    if (c.ok) {
      // Exact equality: the result must be the very double the compiler makes of the literal, even
      // for the subnormal 4e-320.
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(pos, c.used) << c.text;
    } else {
      EXPECT_EQ(pos, 0u) << c.text;
      EXPECT_EQ(value, -99.0) << c.text;
    }
  }
}

TEST(NumberSyntax, NegativeZeroKeepsItsSign) {
  std::size_t pos = 0;
  double value = 1.0;
  ASSERT_TRUE(ParseReal("-0.0", pos, value));
  // -0.0 == 0.0 holds, so only the sign bit shows a lost minus.
  EXPECT_TRUE(std::signbit(value));
}

TEST(NumberSyntax, Integers) {
  struct Case {
    std::string text;
    bool ok;
    int value;
    std::size_t used;
  };
  // Out-of-range numbers are refused, not clamped: 2147483647 passes, 2147483648 does not.
  const Case cases[] = {
      {"12 words", true, 12, 2},
      {"+3", true, 3, 2},
      {"-17", true, -17, 3},
      {"12.5", true, 12, 2},
      {"2147483647", true, std::numeric_limits<int>::max(), 10},
      {"-2147483648", true, std::numeric_limits<int>::min(), 11},
      {"2147483648", false, 0, 0},
      {"-2147483649", false, 0, 0},
      {"99999999999999999999999", false, 0, 0},
      {"+", false, 0, 0},
      {"x1", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::size_t pos = 0;
    int value = -99;
    EXPECT_EQ(ParseInteger(c.text, pos, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(pos, c.used) << c.text;
    } else {
      EXPECT_EQ(pos, 0u) << c.text;
    }
  }
}

}  // namespace
