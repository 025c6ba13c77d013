/*
 * Checks that a structure written as text and read again gives the same values down to the last
 * bit. Each round trip reads a bundled or golden file, turns it into text with StructureFileText,
 * stores that in a temporary folder, reads it with the ordinary reader and compares the two
 * descriptions. Some tests first change values in memory, to reach offset codes and numbers that
 * the files may not hold. The rest deal with title lines, the number conversion on its own and a
 * path that cannot be created.
 */
#include "model/structure_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "model/structure.h"
#include "support/test_support.h"

namespace {

using korvane::FileNumber;
using korvane::StructureDescription;
using korvane::StructureFileText;
using korvane::WriteStructureFile;

using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// Comparing doubles directly would accept -0.0 for +0.0 and reject a NaN against itself. The
// 64-bit pattern does neither.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Every value of two descriptions, reals bit for bit (so -0 and +0 differ).
void ExpectSameBits(const StructureDescription& a, const StructureDescription& b) {
  // The fields are listed by hand, so a field added to StructureDescription goes unchecked until
  // it is added here or below. The recorded line numbers are left out, since a copy may lay its
  // values out on other lines.
  const int counts[][2] = {{a.basisCount, b.basisCount},       {a.kernelCount, b.kernelCount},
                           {a.modeCount, b.modeCount},         {a.discontinuityCount, b.discontinuityCount},
                           {a.cascadeCount, b.cascadeCount},   {a.portOrder, b.portOrder},
                           {a.intervalCount, b.intervalCount}, {a.outputMode, b.outputMode},
                           {a.sectionCount, b.sectionCount}};
  for (const auto& pair : counts) EXPECT_EQ(pair[0], pair[1]);
  const double reals[][2] = {{a.guideHeight, b.guideHeight},     {a.startFrequency, b.startFrequency},
                             {a.stopFrequency, b.stopFrequency}, {a.conductivity, b.conductivity},
                             {a.temperature, b.temperature},     {a.expansionCoefficient, b.expansionCoefficient},
                             {a.pressure, b.pressure},           {a.relativeHumidity, b.relativeHumidity}};
  for (const auto& pair : reals) EXPECT_EQ(Bits(pair[0]), Bits(pair[1]));
  // The loops index b by the sizes of a, so a size mismatch has to end the comparison first. A
  // fatal failure leaves only this helper, and the calling test carries on.
  ASSERT_EQ(a.sectionWidth.size(), b.sectionWidth.size());
  ASSERT_EQ(a.sectionLength.size(), b.sectionLength.size());
  ASSERT_EQ(a.offset.size(), b.offset.size());
  for (std::size_t i = 0; i < a.sectionWidth.size(); ++i) {
    EXPECT_EQ(Bits(a.sectionWidth[i]), Bits(b.sectionWidth[i])) << "width of section " << i;
    EXPECT_EQ(Bits(a.sectionLength[i]), Bits(b.sectionLength[i])) << "length of section " << i;
  }
  for (std::size_t i = 0; i < a.offset.size(); ++i) {
    EXPECT_EQ(Bits(a.offset[i]), Bits(b.offset[i])) << "offset " << i;
  }
}

// Every call in a test uses the same file name in the folder, so a text lasts only until the next
// call.
StructureDescription ReadBack(const std::string& text, const TemporaryFolder& folder) {
  const std::string path = folder.File("written.iv");
  WriteWholeFile(path, text);
  StructureDescription read;
  korvane::CollectingMessageSink sink;
  // Not fatal, because gtest's ASSERT macros need a function returning void. The unqualified call
  // finds the reader in korvane through its argument types.
  EXPECT_TRUE(ReadStructureFile(path, read, sink)) << text;
  return read;
}

TEST(StructureWriter, EveryBundledAndGoldenStructureReadsBackToTheSameValues) {
  const std::vector<std::string> files = {std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv",
                                          std::string(KORVANE_EXAMPLES_DIR) + "/filter5.iv",
                                          std::string(KORVANE_EXAMPLES_DIR) + "/filter7.iv",
                                          TestDataPath("golden/asym_offset_irises.iv"),
                                          TestDataPath("golden/filter3_sym.iv"),
                                          TestDataPath("golden/lossy_filter3.iv"),
                                          TestDataPath("model/decorated.iv")};
  TemporaryFolder folder;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    StructureDescription original;
    korvane::CollectingMessageSink sink;
    ASSERT_TRUE(ReadStructureFile(file, original, sink));
    // The titles are placeholders: ExpectSameBits compares values only, so they need not match
    // those of the original.
    const std::string text = StructureFileText(original, {"title", "of the", "copy"});
    ExpectSameBits(original, ReadBack(text, folder));
  }
}

TEST(StructureWriter, WritesCodesAsTheOffsetsNeedThem) {
  StructureDescription s;
  korvane::CollectingMessageSink sink;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", s, sink));
  TemporaryFolder folder;
  // The line breaks on both sides make this match a whole line, the single code 0 entry that
  // serves all discontinuities when none is off centre.
  EXPECT_NE(StructureFileText(s, {"a", "b", "c"}).find("\n0  0  0\n"), std::string::npos);
  // One discontinuity moved off centre: code 2 there, code 1 for the others.
  s.offset[3] += 0.0001;
  const std::string text = StructureFileText(s, {"a", "b", "c"});
  // Offsets are stored in metres, so the shift above is 0.1 mm. The search text ends after code 2,
  // and the digits of the offset itself are left to the bitwise comparison that follows.
  EXPECT_NE(text.find("\n2  1  0\n3  2  "), std::string::npos) << text;
  ExpectSameBits(s, ReadBack(text, folder));
  // Awkward numbers: products of the reader's scaling that come from no short decimal.
  s.sectionWidth[2] = 0.1 * 0.001 + 0.3 * 0.001;
  s.sectionLength[4] = 16.478250000000003 * 0.001;
  // -0.0 compares equal to 0, so a plain test for zero takes this offset as centred, yet its sign
  // has to come back from the file.
  s.offset[3] = -0.0;
  s.temperature = -0.0;
  ExpectSameBits(s, ReadBack(StructureFileText(s, {"a", "b", "c"}), folder));
}

TEST(StructureWriter, TitleLinesStayLinesOfTheirOwn) {
  StructureDescription s;
  korvane::CollectingMessageSink sink;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", s, sink));
  TemporaryFolder folder;
  const std::string text = StructureFileText(s, {"two\nlines", std::string(200, 'x'), ""});
  EXPECT_EQ(text.substr(0, 10), "two lines\n");
  ExpectSameBits(s, ReadBack(text, folder));
}

// FileNumber must return a number that gives the stored double exactly when the reader multiplies
// it by the scale. Plain division can land on a neighbouring double. Only the product is compared,
// since more than one number may round to the same stored value.
TEST(StructureWriter, FileNumberFindsTheNumberOfAStoredValue) {
  for (const double mm : {13.335, 0.1, 14.57325, 1e-5, 22.86, 16.478250000000003}) {
    const double stored = mm * 0.001;
    EXPECT_EQ(FileNumber(stored, 0.001) * 0.001, stored) << mm;
  }
  EXPECT_EQ(FileNumber(9.8e9, 1e9) * 1e9, 9.8e9);
}

TEST(StructureWriter, ReportsAFileThatCannotBeCreated) {
  StructureDescription s;
  korvane::CollectingMessageSink sink;
  ASSERT_TRUE(ReadStructureFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv", s, sink));
  TemporaryFolder folder;
  std::string error;
  // The folder "missing" is never created, so the file cannot be opened for writing.
  EXPECT_FALSE(WriteStructureFile(folder.File("missing/x.iv"), s, {"a", "b", "c"}, error));
  EXPECT_NE(error.find("cannot create the structure file"), std::string::npos);
}

}  // namespace
