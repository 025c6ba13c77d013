// The lines the reader records, the facts its messages carry and the structure warnings, on the
// bundled three-cavity example varied one line at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/structure.h"
#include "model/structure_warnings.h"
#include "base/message_sink.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

// The example: counts on lines 4 .. 14, height 16, sections 0 .. 8 on lines 18 .. 26, the one
// offset line 28 (code 0), then start 30, stop 32, M 34, mode 36, conductivity 38, temperature 40,
// expansion 42, pressure 44, humidity 46.
std::string Example() { return testing_support::ReadWholeFile(KORVANE_EXAMPLES_DIR "/filter3.iv"); }

// text with its line `line` (1-based) replaced.
std::string WithLine(const std::string& text, int line, const std::string& replacement) {
  std::size_t begin = 0;
  for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
  const std::size_t end = text.find('\n', begin);
  // The tail starts at the old line's newline, so the replacement needs none of its own. One that
  // contains line breaks pushes all later lines down.
  return text.substr(0, begin) + replacement + text.substr(end);
}

std::string WithLines(std::string text, const std::vector<std::pair<int, std::string>>& replacements) {
  // Replacements apply in turn to the text as already changed, so a line number counts in the
  // current text. One-line replacements, as in the tables below, leave the numbers of the example
  // valid in whatever order they come.
  for (const auto& [line, replacement] : replacements) text = WithLine(text, line, replacement);
  return text;
}

// Returns the structure even when the read fails, holding whatever was read up to then. Callers
// that need to tell the two apart pass whole, which receives the reader's return value.
StructureDescription Read(const std::string& text, CollectingMessageSink& sink, bool* whole = nullptr) {
  StructureDescription structure;
  const bool read = ReadStructureText(text, structure, sink);
  if (whole != nullptr) *whole = read;
  return structure;
}

std::vector<StructureWarning> WarningsOf(const std::string& text) {
  CollectingMessageSink sink;
  bool whole = false;
  const StructureDescription structure = Read(text, sink, &whole);
  // The reader's messages stay in the local sink and are dropped; only the flag for a complete
  // read goes on to the warnings.
  return FindStructureWarnings(structure, whole);
}

TEST(ValueLines, EveryValueKeepsTheLineItStandsOnWhateverTheLineBreaks) {
  // Blank lines before the first count shift every later line by two.
  const std::string example = Example();
  for (const std::string& text : {example, WithLine(example, 4, "\n\n16")}) {
    for (const bool crlf : {false, true}) {
      std::string input = text;
      if (crlf) {
        input.clear();
        // Only the newline is widened to CR LF, so the number of lines stays the same and the same
        // expectations hold for both kinds.
        for (const char c : text) input += c == '\n' ? std::string("\r\n") : std::string(1, c);
      }
      SCOPED_TRACE(std::string(crlf ? "CR LF" : "LF") + (text == example ? "" : ", shifted"));
      const long long shift = text == example ? 0 : 2;
      CollectingMessageSink sink;
      const StructureDescription s = Read(input, sink);
      ASSERT_TRUE(sink.messages.empty());
      const ValueLines& l = s.lines;
      EXPECT_EQ(l.basisCount, 4 + shift);
      EXPECT_EQ(l.kernelCount, 6 + shift);
      EXPECT_EQ(l.portOrder, 14 + shift);
      EXPECT_EQ(l.guideHeight, 16 + shift);
      // Asserted rather than expected, because the loop below indexes nine entries.
      ASSERT_EQ(l.section.size(), 9u);
      for (int i = 0; i < 9; ++i) EXPECT_EQ(l.section[i], 18 + i + shift);
      // Nine sections meet at eight discontinuities, and the single offset line serves them all,
      // so its number is recorded eight times.
      EXPECT_EQ(l.offset, std::vector<long long>(8, 28 + shift));
      EXPECT_EQ(l.startFrequency, 30 + shift);
      EXPECT_EQ(l.intervalCount, 34 + shift);
      EXPECT_EQ(l.pressure, 44 + shift);
      EXPECT_EQ(l.relativeHumidity, 46 + shift);
    }
  }
}

TEST(MessageFacts, LimitOffsetCodeAndGeometryMessagesSayWhereInTheFileTheyArise) {
  const std::string example = Example();
  {
    CollectingMessageSink sink;
    const StructureDescription s = Read(WithLines(example, {{4, "45"}, {8, "18"}}), sink);
    EXPECT_FALSE(CheckStructureLimits(s, sink));
    // Both excessive counts must arrive in one message, each entry ending with the line its count
    // stands on, 4 and 8.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], (Message{"VELD Analysis", "Error"}));
    const auto* counts = std::get_if<CountsOverCapacity>(&sink.messages[0].facts);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->counts, (std::vector<CountOverCapacity>{{"number of basis functions", 45, 45, 4},
                                                              {"number of modes", 18, 18, 8}}));
  }
  {
    // Per-discontinuity offset lines; the second carries code 7.
    std::string text = WithLine(example, 28, "0 1 0\n1 7 0");
    CollectingMessageSink sink;
    Read(text, sink);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error in the code to specify\nthe offset discontinuity");
    EXPECT_EQ(std::get<InvalidOffsetCode>(sink.messages[0].facts), (InvalidOffsetCode{1, 7, 29}));
  }
}

// One variation of the example and the warning it must raise.
struct WarningCase {
  const char* name;
  std::vector<std::pair<int, std::string>> lines;  // replaced lines of the example
  long long line;                                  // 0: no warning expected
  const char* says;                                // a part of the warning's text
};

// Many rules come in pairs, one value that warns and a near one that must not: a stop of 20 GHz
// lies above the 19.6662 GHz at which TE30 propagates, 19.6 GHz below it.
TEST(StructureWarnings, EachRuleWarnsOnItsLineAndOnlyPastItsThreshold) {
  const std::string example = Example();
  // The expected counts follow from the sweep. From 5 to 11 GHz in 200 intervals the step is 0.03
  // GHz, and the lowest cutoff is a third of 19.6662, about 6.555 GHz. Points 0 to 51 lie below
  // it, the last at 6.53 GHz, hence 52 of 201.
  const std::vector<WarningCase> cases = {
      {"the example as it is", {}, 0, ""},
      {"a letter O in a length", {{20, "2        22.86      14.57O25"}}, 20, "\"14.57O25\" is read as 14.57"},
      {"a decimal comma", {{16, "10,16"}}, 16, "decimal comma"},
      {"text glued to a count", {{4, "16x"}}, 4, "number of basis functions"},
      {"widths in inches",
       {{18, "0 0.9 0.4"},
        {19, "1 0.525 0.08"},
        {20, "2 0.9 0.57"},
        {21, "3 0.375 0.08"},
        {22, "4 0.9 0.65"},
        {23, "5 0.375 0.08"},
        {24, "6 0.9 0.57"},
        {25, "7 0.525 0.08"},
        {26, "8 0.9 0.4"}},
       18,
       "given in inches, the widest would be 22.86 mm"},
      {"a height in metres", {{16, "0.01016"}}, 16, "given in metres, it would be 10.16 mm"},
      {"a height of 1.5 mm is not", {{16, "1.5"}}, 0, ""},
      {"frequencies in MHz", {{30, "9000"}, {32, "11000"}}, 32, "given in MHz, the sweep would be 9 to 11 GHz"},
      {"a stop frequency of 1 THz is not taken for MHz, but TE30 propagates",
       {{32, "1000"}},
       18,
       "TE30, which the analysis carries, propagates in the input guide (section 0, 22.86 mm wide) from 19.6662 GHz"},
      {"a sweep to 20 GHz", {{32, "20"}}, 18, "propagates in the input guide (section 0, 22.86 mm wide) from 19.6662"},
      {"a sweep to 19.6 GHz is not", {{32, "19.6"}}, 0, ""},
      {"below the cutoff with counts only the extended analysis takes",
       {{4, "45"}, {8, "18"}, {30, "5"}},
       18,
       "52 of the 201 sweep points lie below it"},
      {"a conductivity in S/m", {{38, "5.8e7"}}, 38, "given in S/m, it would be 5.8"},
      {"a conductivity of 100 is not", {{38, "100"}}, 0, ""},
      {"a temperature in kelvin", {{40, "298.15"}}, 40, "given in kelvin, it would be 25 °C"},
      {"a temperature of 150 degrees is not", {{40, "150"}}, 0, ""},
      {"a pressure in hPa", {{44, "1013.25"}}, 44, "given in hPa (mbar), it would be 760 mm Hg"},
      {"a pressure in psi", {{44, "14.696"}}, 44, "given in psi"},
      {"a pressure just below 500", {{44, "499.9"}}, 44, "outside 500 to 900 mm Hg"},
      {"a pressure of 500 is not", {{44, "500"}}, 0, ""},
      {"a pressure of 900 is not", {{44, "900"}}, 0, ""},
      {"a pressure of 0 with a humidity of 0 (a permittivity of 1) is not", {{44, "0"}, {46, "0"}}, 0, ""},
      {"a pressure of 0 with a humidity of 50", {{44, "0"}, {46, "50"}}, 44, "outside 500 to 900 mm Hg"},
      {"no sweep point", {{34, "-1"}}, 34, "the sweep has no point"},
      {"a sweep starting below the cutoff", {{30, "5"}}, 18, "52 of the 201 sweep points lie below it"},
      {"a sweep wholly below the cutoff", {{30, "3"}, {32, "6"}}, 18, "all 201 sweep points lie below it"},
      {"a narrower output guide", {{26, "8 15 10"}}, 26, "the output guide (section 8, 15 mm wide)"},
      {"a kernel too small for the basis", {{6, "30"}}, 6, "it needs at least 38"},
      {"a kernel just large enough is not", {{6, "38"}}, 0, ""},
      {"a zero-thickness iris", {{21, "3        9.525      0"}}, 21,
       "section 3 (9.525 mm wide) has length 0 between two discontinuities"},
      {"a zero-thickness iris seen from the other port", {{14, "2"}, {21, "3        9.525      0"}}, 21,
       "--extended treats it as an iris of zero thickness"},
      {"a zero-length port section is not", {{18, "0        22.86      0"}}, 0, ""},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<StructureWarning> warnings = WarningsOf(WithLines(example, c.lines));
    if (c.line == 0) {
      // The streamed text is evaluated only when the expectation fails, so front() is not called
      // on an empty list.
      EXPECT_TRUE(warnings.empty()) << warnings.front().text;
      continue;
    }
    // Must stop the test here: with no warnings found stays false, and the failure message below
    // would call front() on an empty list.
    ASSERT_FALSE(warnings.empty());
    bool found = false;
    for (const StructureWarning& warning : warnings) {
      // Line and text must match in the same warning. Other warnings beside it do not fail the
      // case.
      if (warning.line == c.line && warning.text.find(c.says) != std::string::npos) found = true;
    }
    EXPECT_TRUE(found) << "line " << warnings.front().line << ": " << warnings.front().text;
  }
}

TEST(StructureWarnings, AReadThatStopsWarnsOnlyOfTheTextGluedToWhatItRead) {
  // The glued text makes the next value unreadable; the pressure would be warned of if it were read.
  const std::string text = WithLines(Example(), {{19, "1 13.335O 2"}, {44, "1"}});
  CollectingMessageSink sink;
  // Starts as true so that the false expected below can only come from the reader.
  bool whole = true;
  const StructureDescription structure = Read(text, sink, &whole);
  EXPECT_FALSE(whole);
  const std::vector<StructureWarning> warnings = FindStructureWarnings(structure, whole);
  // Exactly one: a second warning would mean that a value the reader never reached had been
  // judged.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].kind, WarningKind::kGluedText);
  EXPECT_EQ(warnings[0].line, 19);
}

}  // namespace
