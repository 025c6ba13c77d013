/*
 * Feeds small structure files to the reader and checks the values, or the one message that names
 * the quantity and the line where reading stopped. Many tests edit the lines of one base file,
 * join them and pass the text to ReadText, which reads it from disk and from memory and expects
 * the same from both. The layout goes by line: labels are skipped without being compared, so an
 * extra line before a label makes the next read fail. The limit check is used only for a file that
 * reads well but holds too many discontinuities.
 */
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <locale>
#include <string>
#include <vector>

#include "model/structure.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::MessageRecorder;
using testing_support::ShownMessage;

// A plain structure file, values at the start of their lines; line i + 1 of the file is entry i.
std::vector<std::string> BaseLines() {
  return {
      "KORVANE test filter",                 // 1
      "three irises",                        // 2
      "Number of basis functions",           // 3
      "12",                                  // 4
      "Number of kernel elements",           // 5
      "200",                                 // 6
      "Number of modes",                     // 7
      "4",                                   // 8
      "Number of discontinuities",           // 9
      "3",                                   // 10
      "Number of cascaded discontinuities",  // 11
      "3",                                   // 12
      "Port order",                          // 13
      "1",                                   // 14
      "Guide height (mm)",                   // 15
      "10.16",                               // 16
      "Section width length",                // 17
      "0 22.86 5",                           // 18
      "1 12 6",                              // 19
      "2 10 7",                              // 20
      "3 22.86 8",                           // 21
      "Discontinuity code offset",           // 22
      "0 1 0",                               // 23
      "1 2 1.5",                             // 24
      "2 1 0",                               // 25
      "Start frequency (GHz)",               // 26
      "9",                                   // 27
      "Stop frequency (GHz)",                // 28
      "11",                                  // 29
      "Number of frequency intervals",       // 30
      "2",                                   // 31
      "Output mode",                         // 32
      "1",                                   // 33
      "Conductivity",                        // 34
      "5.8",                                 // 35
      "Temperature",                         // 36
      "25",                                  // 37
      "Thermal expansion coefficient",       // 38
      "17",                                  // 39
      "Pressure",                            // 40
      "760",                                 // 41
      "Relative humidity",                   // 42
      "50",                                  // 43
  };
}

// Every line gets a break, the last one too, so the joined text ends with a line break.
std::string Join(const std::vector<std::string>& lines, const std::string& lineBreak = "\n") {
  std::string text;
  for (const std::string& line : lines) text += line + lineBreak;
  return text;
}

// Expects bare line feeds: a break that already is CR LF would get a second carriage return.
std::string ToCrLf(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

// Compares all values exactly, without a tolerance. The title lines are not compared, so files
// with different titles can still count as the same structure.
void ExpectSameStructure(const StructureDescription& a, const StructureDescription& b) {
  EXPECT_EQ(a.basisCount, b.basisCount);
  EXPECT_EQ(a.kernelCount, b.kernelCount);
  EXPECT_EQ(a.modeCount, b.modeCount);
  EXPECT_EQ(a.discontinuityCount, b.discontinuityCount);
  EXPECT_EQ(a.cascadeCount, b.cascadeCount);
  EXPECT_EQ(a.portOrder, b.portOrder);
  EXPECT_EQ(a.guideHeight, b.guideHeight);
  EXPECT_EQ(a.sectionWidth, b.sectionWidth);
  EXPECT_EQ(a.sectionLength, b.sectionLength);
  EXPECT_EQ(a.offset, b.offset);
  EXPECT_EQ(a.startFrequency, b.startFrequency);
  EXPECT_EQ(a.stopFrequency, b.stopFrequency);
  EXPECT_EQ(a.intervalCount, b.intervalCount);
  EXPECT_EQ(a.outputMode, b.outputMode);
  EXPECT_EQ(a.conductivity, b.conductivity);
  EXPECT_EQ(a.temperature, b.temperature);
  EXPECT_EQ(a.expansionCoefficient, b.expansionCoefficient);
  EXPECT_EQ(a.pressure, b.pressure);
  EXPECT_EQ(a.relativeHumidity, b.relativeHumidity);
}

struct ReadOutcome {
  bool ok = false;
  StructureDescription structure;
  std::vector<ShownMessage> messages;
};

// Writes the text to a file, reads it back through the file reader and returns the result with the
// messages shown. Tests that use this helper cover the in-memory reader as well.
ReadOutcome ReadText(const std::string& text) {
  testing_support::TemporaryFolder folder;
  const std::string path = folder.File("filter.iv");
  testing_support::WriteWholeFile(path, text);
  MessageRecorder recorder;
  ReadOutcome outcome;
  outcome.ok = ReadStructureFile(path, outcome.structure, recorder);
  outcome.messages = recorder.messages();

  // The same text read from memory reads alike, with the same messages.
  CollectingMessageSink fromText;
  StructureDescription structure;
  EXPECT_EQ(ReadStructureText(text, structure, fromText), outcome.ok);
  EXPECT_EQ(fromText.messages, outcome.messages);
  // After a failure the two structures are not compared, only the results and the messages.
  if (outcome.ok) ExpectSameStructure(structure, outcome.structure);
  return outcome;
}

// Formats without regard to the locale. The 16 characters are enough for any 32-bit int, whose
// longest form "-2147483648" has 11. to_chars writes no terminating zero, so the string is built
// from the two ends of the text.
std::string Decimal(int value) {
  char buffer[16];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

std::string FileError(const std::string& what) { return "Error in the structure file:\n" + what; }

TEST(StructureFile, ReadsEveryFieldInSiUnits) {
  const ReadOutcome outcome = ReadText(Join(BaseLines()));
  ASSERT_TRUE(outcome.ok);
  EXPECT_TRUE(outcome.messages.empty());
  const StructureDescription& s = outcome.structure;
  EXPECT_EQ(s.basisCount, 12);
  EXPECT_EQ(s.kernelCount, 200);
  EXPECT_EQ(s.modeCount, 4);
  EXPECT_EQ(s.discontinuityCount, 3);
  EXPECT_EQ(s.cascadeCount, 3);
  EXPECT_EQ(s.portOrder, 1);
  EXPECT_EQ(s.guideHeight, 10.16 * 0.001);
  const double widths[] = {22.86, 12.0, 10.0, 22.86};
  const double lengths[] = {5.0, 6.0, 7.0, 8.0};
  // Three discontinuities separate four sections, so the file has one more section line than
  // offset lines.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.sectionWidth[i], widths[i] * 0.001) << i;
    EXPECT_EQ(s.sectionLength[i], lengths[i] * 0.001) << i;
  }
  // Offset code 1 centres the step and ignores the number on the line: (22.86 - 12) / 2 = 5.43 mm,
  // although the line says 0. Code 2 takes the number itself, here 1.5 mm. The widths are
  // converted to metres before the subtraction, and since the comparison is exact, that order
  // matters.
  EXPECT_EQ(s.offset[0], (22.86 * 0.001 - 12.0 * 0.001) * 0.5);
  EXPECT_EQ(s.offset[1], 1.5 * 0.001);
  EXPECT_EQ(s.offset[2], (10.0 * 0.001 - 22.86 * 0.001) * 0.5);
  // The arrays are sized by the counts in the file: N + 1 sections and N offsets.
  EXPECT_EQ(s.sectionWidth.size(), 4u);
  EXPECT_EQ(s.offset.size(), 3u);
  EXPECT_EQ(s.startFrequency, 9e9);
  EXPECT_EQ(s.stopFrequency, 11e9);
  EXPECT_EQ(s.intervalCount, 2);
  EXPECT_EQ(s.outputMode, 1);
  // From here on the values are kept as the file gives them, without a scale.
  EXPECT_EQ(s.conductivity, 5.8);
  EXPECT_EQ(s.temperature, 25.0);
  EXPECT_EQ(s.expansionCoefficient, 17.0);
  EXPECT_EQ(s.pressure, 760.0);
  EXPECT_EQ(s.relativeHumidity, 50.0);
}

// Comments after values, blank lines before values, tabs, "200elements", "+3", and CR LF line
// breaks all read as the plain file.
TEST(StructureFile, DecoratedAndCrLfFilesReadAsThePlainOne) {
  const ReadOutcome plain = ReadText(Join(BaseLines()));
  ASSERT_TRUE(plain.ok);
  const std::string decorated = testing_support::ReadWholeFile(testing_support::TestDataPath("model/decorated.iv"));
  // Stops here if the data file gave no text, instead of reporting a confusing read error below.
  ASSERT_FALSE(decorated.empty());
  for (const std::string& text : {decorated, ToCrLf(decorated), Join(BaseLines(), "\r\n")}) {
    const ReadOutcome outcome = ReadText(text);
    ASSERT_TRUE(outcome.ok) << text;
    EXPECT_TRUE(outcome.messages.empty());
    ExpectSameStructure(outcome.structure, plain.structure);
  }
}

TEST(StructureFile, KeepsTheThreeTitleLinesWithoutTheirLineBreaks) {
  std::vector<std::string> lines = BaseLines();
  // In the base file this line is the label of the first value. Emptying it must not disturb the
  // read, because labels are only skipped.
  lines[2] = "";
  const std::array<std::string, 3> expected = {"KORVANE test filter", "three irises", ""};
  for (const char* lineBreak : {"\n", "\r\n"}) {
    const ReadOutcome outcome = ReadText(Join(lines, lineBreak));
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.structure.titleLines, expected);
  }
  // A lone carriage return is an ordinary character of its line.
  lines[1] = "cr\rinside";
  const ReadOutcome withCr = ReadText(Join(lines));
  ASSERT_TRUE(withCr.ok);
  EXPECT_EQ(withCr.structure.titleLines[1], "cr\rinside");
}

TEST(StructureFile, ValuesThatCannotBeRead) {
  struct Case {
    int line;             // line of the base file to replace (0: none)
    std::string content;  // its new content
    bool ok;
    std::string message;  // the error text, when not ok
  };
  // A value may be followed directly by other text, so "200elements" reads as 200 and "0x" as 0.
  // In the tables each column has its own name in the message, with the index of the row: "1 12
  // six" has a good index and width and fails at the length of section 1. The offset number must
  // be readable even for code 1, which does not use it.
  const Case cases[] = {
      {6, "200elements", true, ""},
      {6, "+3", true, ""},
      {6, "nan", false, "number of kernel elements expected on line 6"},
      {6, "2147483648", false, "number of kernel elements expected on line 6"},
      {8, "-2147483649", false, "number of modes expected on line 8"},
      {16, "inf", false, "guide height expected on line 16"},
      {19, "1 12 six", false, "length of section 1 expected on line 19"},
      {20, "x 10 7", false, "index of section 2 expected on line 20"},
      {24, "1 two 1.5", false, "offset code of discontinuity 1 expected on line 24"},
      {25, "2 1 centred", false, "offset of discontinuity 2 expected on line 25"},
      {35, "1e999", false, "conductivity expected on line 35"},
      {43, "0x", true, ""},
      {43, "-", false, "relative humidity expected on line 43"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = BaseLines();
    lines[c.line - 1] = c.content;
    const ReadOutcome outcome = ReadText(Join(lines));
    EXPECT_EQ(outcome.ok, c.ok) << c.content;
    if (c.ok) {
      EXPECT_TRUE(outcome.messages.empty()) << c.content;
    } else {
      EXPECT_EQ(outcome.messages, (std::vector<ShownMessage>{{FileError(c.message), "VELD Analysis"}})) << c.content;
    }
  }
}

// A blank line between a value line and its label shifts the layout: the next read meets the label.
TEST(StructureFile, ExtraBlankLineMakesTheNextReadMeetTheLabel) {
  struct Case {
    int after;  // the blank line goes after this line of the base file
    std::string message;
  };
  const Case cases[] = {
      {8, "number of discontinuities expected on line 10"},
      {29, "number of frequency intervals expected on line 31"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = BaseLines();
    lines.insert(lines.begin() + c.after, "");
    const ReadOutcome outcome = ReadText(Join(lines));
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (std::vector<ShownMessage>{{FileError(c.message), "VELD Analysis"}}));
  }
}

TEST(StructureFile, EndOfTheFileNamesTheLastLine) {
  std::vector<std::string> lines = BaseLines();
  lines.resize(41);  // ends after the pressure
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {Join(lines), "relative humidity expected on line 41 (end of the file)"},
      {Join(lines) + "Relative humidity", "relative humidity expected on line 42 (end of the file)"},
      {Join(lines) + "Relative humidity\n\n", "relative humidity expected on line 43 (end of the file)"},
      {"", "number of basis functions expected on line 1 (end of the file)"},
  };
  for (const Case& c : cases) {
    const ReadOutcome outcome = ReadText(c.text);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.messages, (std::vector<ShownMessage>{{FileError(c.message), "VELD Analysis"}}));
  }
}

// Replaces the three offset lines (23 to 25) of the base file by the given ones.
std::vector<std::string> WithOffsetLines(const std::vector<std::string>& offsetLines) {
  std::vector<std::string> lines = BaseLines();
  lines.erase(lines.begin() + 22, lines.begin() + 25);
  lines.insert(lines.begin() + 22, offsetLines.begin(), offsetLines.end());
  return lines;
}

// Code 0 on the first offset line applies to all discontinuities, and no further offset lines are
// read. Its number, here 99, is ignored.
TEST(StructureFile, FirstOffsetCodeZeroCentresAllAndEndsTheOffsetLines) {
  const ReadOutcome outcome = ReadText(Join(WithOffsetLines({"0 0 99"})));
  ASSERT_TRUE(outcome.ok);
  const StructureDescription& s = outcome.structure;
  for (int d = 0; d < 3; ++d) {
    EXPECT_EQ(s.offset[d], (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5) << d;
  }
  // The first and the last value after the offsets show that the reader went on at the right line,
  // although two offset lines are absent.
  EXPECT_EQ(s.startFrequency, 9e9);
  EXPECT_EQ(s.relativeHumidity, 50.0);
}

TEST(StructureFile, InvalidOffsetCodes) {
  // Codes other than 0, 1 and 2 are refused on any line. Code 0 is valid on the first line alone,
  // so the third set fails at its second line.
  const std::vector<std::vector<std::string>> offsetLines = {
      {"0 3 1", "1 1 0", "2 1 0"},
      {"0 -1 1", "1 1 0", "2 1 0"},
      {"0 1 0", "1 0 0", "2 1 0"},
      {"0 2 1", "1 1 0", "2 3 0"},
  };
  for (const std::vector<std::string>& offsets : offsetLines) {
    const ReadOutcome outcome = ReadText(Join(WithOffsetLines(offsets)));
    EXPECT_FALSE(outcome.ok) << offsets[0];
    // This message names neither the line nor the code, unlike the one for a value that cannot be
    // read.
    EXPECT_EQ(outcome.messages,
              (std::vector<ShownMessage>{{"Error in the code to specify\nthe offset discontinuity", "VELD Analysis"}}));
  }
}

// With N = 0 there is one section and no step, yet the layout still has one offset line, which
// must be read past.
TEST(StructureFile, NoDiscontinuityReadsOneSectionAndOneOffsetLine) {
  const std::vector<std::string> lines = {
      "title", "",  "", "1",  "", "2", "", "1", "", "0", "", "0",  "", "1", "", "10.16", "", "0 22.86 30", "", "0 2 5",
      "",      "9", "", "11", "", "4", "", "1", "", "0", "", "20", "", "0", "", "760",   "", "0"};
  const ReadOutcome outcome = ReadText(Join(lines));
  ASSERT_TRUE(outcome.ok);
  const StructureDescription& s = outcome.structure;
  EXPECT_EQ(s.sectionWidth[0], 22.86 * 0.001);
  EXPECT_EQ(s.sectionLength[0], 30.0 * 0.001);
  // The line "0 2 5" has been read, but its 5 mm belong to no discontinuity and are not stored.
  EXPECT_TRUE(s.offset.empty());
  EXPECT_EQ(s.startFrequency, 9e9);
  EXPECT_EQ(s.intervalCount, 4);
  EXPECT_EQ(s.temperature, 20.0);
}

// A file with more discontinuities than the arrays hold reads as the layout says; the limit check
// refuses it. A huge count neither overflows nor loops: the labels after the sections stop it.
TEST(StructureFile, CountsBeyondTheCapacity) {
  std::vector<std::string> lines = BaseLines();
  lines[9] = "31";
  std::vector<std::string> sections;
  std::vector<std::string> offsets;
  // Widths rise from 20 mm and offsets from 0 mm by 1 mm per index, so each entry can be told from
  // its neighbours: section 29 has 20 + 29 = 49 mm.
  for (int i = 0; i <= 31; ++i) sections.push_back(Decimal(i) + " " + Decimal(20 + i) + " 5");
  for (int d = 0; d < 31; ++d) offsets.push_back(Decimal(d) + " 2 " + Decimal(d));
  lines.erase(lines.begin() + 17, lines.begin() + 25);
  lines.insert(lines.begin() + 17, sections.begin(), sections.end());
  lines.insert(lines.begin() + 17 + 32, "Discontinuity code offset");
  lines.insert(lines.begin() + 18 + 32, offsets.begin(), offsets.end());
  const ReadOutcome outcome = ReadText(Join(lines));
  ASSERT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.structure.sectionWidth[29], 49 * 0.001);
  EXPECT_EQ(outcome.structure.offset[29], 29 * 0.001);
  EXPECT_EQ(outcome.structure.relativeHumidity, 50.0);
  MessageRecorder recorder;
  // Reading accepts the 31 discontinuities; only the limit of 28 refuses them.
  EXPECT_FALSE(CheckStructureLimits(outcome.structure, recorder));
  EXPECT_EQ(recorder.messages(), (std::vector<ShownMessage>{{"VELD Analysis", "Error"}}));

  lines = BaseLines();
  lines[9] = "2147483647";
  const ReadOutcome huge = ReadText(Join(lines));
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.messages,
            (std::vector<ShownMessage>{{FileError("index of section 4 expected on line 22"), "VELD Analysis"}}));
}

TEST(StructureFile, OverLongLines) {
  struct Case {
    int line;
    std::string content;
    std::string lineBreak;
    std::string message;  // empty: the file reads
  };
  // The longest rest of a line that a 99-character skip still takes, as the line break uses the
  // last character. CR LF counts as one character here: the same 98 pass with either break.
  const std::string x98(98, 'x');
  const Case cases[] = {
      // Up to and including the last section line a skip reads 99 characters, line break included.
      {1, x98, "\n", ""},
      {1, x98, "\r\n", ""},
      {1, x98 + "x", "\n", "line 1 is longer than 98 characters"},
      {1, x98 + "x", "\r\n", "line 1 is longer than 98 characters"},
      {5, x98 + "x", "\n", "line 5 is longer than 98 characters"},
      {4, "12" + x98, "\n", ""},  // a 100-character line: the skip starts after the value
      {4, "12" + x98 + "x", "\n", "line 4 is longer than 98 characters"},
      {21, "3 22.86 8" + x98, "\n", ""},
      {21, "3 22.86 8" + x98 + "x", "\n", "line 21 is longer than 98 characters"},
      // From the label after the section lines on a skip reads 98 characters.
      {22, x98.substr(1), "\n", ""},
      {22, x98, "\n", "line 22 is longer than 97 characters"},
      {24, "1 2 1.5" + x98.substr(1), "\n", ""},
      {24, "1 2 1.5" + x98, "\n", "line 24 is longer than 97 characters"},
      {42, x98, "\r\n", "line 42 is longer than 97 characters"},
      // Nothing after the relative humidity is checked.
      {43, "50" + std::string(300, 'x'), "\n", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = BaseLines();
    lines[c.line - 1] = c.content;
    const ReadOutcome outcome = ReadText(Join(lines, c.lineBreak));
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.line << ": " << c.content.size();
    if (c.message.empty()) {
      EXPECT_TRUE(outcome.messages.empty());
      // The last value of the file shows that the reader was still on the right line after the
      // long one.
      EXPECT_EQ(outcome.structure.relativeHumidity, 50.0);
    } else {
      EXPECT_EQ(outcome.messages, (std::vector<ShownMessage>{{FileError(c.message), "VELD Analysis"}}));
    }
  }
}

TEST(StructureFile, PathThatCannotBeOpened) {
  testing_support::TemporaryFolder folder;
  // A folder and a missing file must give the same message.
  for (const std::string& path : {folder.path().string(), folder.File("missing.iv")}) {
    MessageRecorder recorder;
    StructureDescription structure;
    structure.basisCount = 7;
    EXPECT_FALSE(ReadStructureFile(path, structure, recorder));
    EXPECT_EQ(recorder.messages(),
              (std::vector<ShownMessage>{{"Cannot open the structure file\n" + path, "VELD Analysis"}}));
    // The earlier 7 is gone: a failed open leaves a reset structure, not the caller's old one.
    EXPECT_EQ(structure.basisCount, 0);
  }
}

// Under such a locale, functions that follow it would stop at the point and read 22.86 as 22. The
// values must be identical to those read before the locale changed.
TEST(StructureFile, NumbersReadTheSameUnderACommaDecimalLocale) {
  const ReadOutcome classic = ReadText(Join(BaseLines()));
  ASSERT_TRUE(classic.ok);
  const int systemLocales = testing_support::ForEachCommaDecimalLocale([&] {
    const ReadOutcome outcome = ReadText(Join(BaseLines()));
    ASSERT_TRUE(outcome.ok);
    ExpectSameStructure(outcome.structure, classic.structure);
  });
  // Reached only after the callback has done its checks, so the skip marks reduced coverage and
  // not a test that never ran.
  if (systemLocales == 0) GTEST_SKIP() << "only the built-in comma locale was tried: none is installed";
}

}  // namespace
