#include "base/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "base/number_syntax.h"

namespace {

using namespace korvane;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kLargest = std::numeric_limits<double>::max();
constexpr double kSmallestSubnormal = std::numeric_limits<double>::denorm_min();

// The double a text reads back to with the files' number syntax; false when it is not a number.
bool ReadBack(const std::string& text, double& value) {
  std::size_t pos = 0;
  return ParseReal(text, pos, value) && pos == text.size();
}

// Every form writes the whole number, which reads back to the same double wherever the form keeps
// all its digits: huge and tiny values, the cases that once overran a 64-character buffer.
TEST(NumberText, EveryFormWritesTheWholeNumberAndReadsBack) {
  struct Case {
    const char* name;
    double value;
    int decimals;
  };
  const Case cases[] = {
      {"a goal limit of 1e62 with 2 decimals (66 characters)", 1e62, 2},
      {"a range of 1e300 mm with 3 decimals", 1e300, 3},
      {"1e80 GHz with 4 decimals", 1e80, 4},
      {"the largest double with 17 decimals", -kLargest, 17},
      {"an ordinary length", 22.86, 6},
      {"a whole number", 760.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fixed = FixedNumberText(c.value, c.decimals);
    double back = 0.0;
    ASSERT_TRUE(ReadBack(fixed, back)) << fixed;
    EXPECT_EQ(back, c.value);
    const std::size_t point = fixed.find('.');
    EXPECT_EQ(c.decimals == 0 ? fixed.npos : fixed.size() - point - 1,
              c.decimals == 0 ? fixed.npos : static_cast<std::size_t>(c.decimals));
    EXPECT_LE(fixed.size(), LongestFixedText(c.decimals));
    for (const std::string& text : {ShortestNumberText(c.value), ReportNumberText(c.value, c.decimals),
                                    QuotedNumberText(c.value, c.decimals), ExponentNumberText(c.value, 16)}) {
      ASSERT_TRUE(ReadBack(text, back)) << text;
      EXPECT_EQ(back, c.value) << text;
    }
    char field[LongestFixedText(17)];
    EXPECT_EQ(std::string(field, PutFixedNumberText(field, c.value, c.decimals)), fixed);
  }
  EXPECT_EQ(FixedNumberText(-kLargest, 17).size(), LongestFixedText(17));
}

TEST(NumberText, EachFormWritesTheTextsOfTheFiles) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {FixedNumberText(10.01, 5), "10.01000"},
      {FixedNumberText(-0.0, 2), "-0.00"},  // the sign of a zero is kept
      {ShortestNumberText(-0.0), "-0"},
      {ShortestNumberText(22.86), "22.86"},
      {ShortestNumberText(1e80), "1e+80"},
      {ShortestNumberText(kSmallestSubnormal), "5e-324"},
      {ShortestNumberText(-2.2250738585072014e-308), "-2.2250738585072014e-308"},
      {ExponentNumberText(0.8181307075198, 12), "8.181307075198e-01"},
      {ExponentNumberText(-kLargest, 12), "-1.797693134862e+308"},
      {SignificantNumberText(6.884949, 5), "6.8849"},
      {SignificantNumberText(1e62, 12), "1e+62"},
      {MessageNumberText(0.1 + 0.2), "0.3"},
      {MessageNumberText(1e300), "1e+300"},
      {ReportNumberText(-25.8614, 3), "-25.861"},
      {ReportNumberText(1e62, 2), "1e+62"},
      {ReportNumberText(9.99e15, 1), "9990000000000000.0"},
      {QuotedNumberText(-23.0, 2), "-23.00"},
      {QuotedNumberText(9.8, 4), "9.8000"},
      {QuotedNumberText(1e-9, 6), "1e-09"},     // fixed-point would quote it as 0.000000
      {QuotedNumberText(0.0125, 2), "0.0125"},  // and this as 0.01
      {QuotedNumberText(1e300, 3), "1e+300"},   // not 301 digits
      {IntegerText(std::numeric_limits<long long>::min()), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

  std::string line = "f=";
  AppendFixedNumberText(line, 1e80, 1);
  AppendIntegerText(line, 7);
  AppendShortestNumberText(line, 0.5);
  EXPECT_EQ(line, "f=" + FixedNumberText(1e80, 1) + "70.5");
}

// A value that is not finite is written in words that no file of KORVANE reads as a number, so it
// never comes back as a wrong value.
TEST(NumberText, NonFiniteValuesAreWordsThatTheNumberSyntaxRefuses) {
  for (const double value : {kInf, -kInf, kNan}) {
    for (const std::string& text :
         {FixedNumberText(value, 12), ShortestNumberText(value), MessageNumberText(value), ReportNumberText(value, 2),
          QuotedNumberText(value, 2), ExponentNumberText(value, 12)}) {
      SCOPED_TRACE(text);
      EXPECT_TRUE(text == "inf" || text == "-inf" || text == "nan" || text == "-nan");
      double back = 0.0;
      EXPECT_FALSE(ReadBack(text, back));
    }
  }
}

}  // namespace
