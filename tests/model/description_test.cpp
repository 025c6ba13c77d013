/*
 * Checks that a TOML description and a structure file carry the same data, by sending text through
 * the compiler and the reader and comparing what comes out. Typical input is a TOML string built
 * by Small with one part varied; Compile turns it into structure text and Read turns that into a
 * StructureDescription whose fields are compared. A refusal shows as an empty text together with
 * the message left in a CollectingMessageSink. The later tests replace parameter values, during
 * compilation or in the TOML itself, and check that both routes agree. The example and regression
 * files are read at run time from the directories named by KORVANE_EXAMPLES_DIR and
 * KORVANE_SOURCE_DIR.
 */
#include "model/description_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/description_units.h"
#include "model/description_writer.h"
#include "model/structure.h"
#include "model/structure_source.h"
#include "model/structure_writer.h"
#include "support/test_support.h"

namespace {

using namespace korvane;
using testing_support::ReadWholeFile;
using testing_support::TemporaryFolder;
using testing_support::WriteWholeFile;

// The structure files of the examples and of every regression case.
std::vector<std::string> StructureFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(KORVANE_EXAMPLES_DIR)) {
    if (entry.path().extension() == ".iv") files.push_back(entry.path().string());
  }
  // The path is what follows the first bar, without its leading spaces, up to the end of the line,
  // and is taken relative to the source directory. Blank lines, lines starting with '#' and lines
  // without a bar are passed over. If the list cannot be opened the loop simply does not run.
  std::ifstream cases(std::string(KORVANE_SOURCE_DIR) + "/tests/data/regression/cases.txt");
  for (std::string line; std::getline(cases, line);) {
    const std::size_t bar = line.find('|');
    if (line.empty() || line[0] == '#' || bar == std::string::npos) continue;
    files.push_back(std::string(KORVANE_SOURCE_DIR) + "/" + line.substr(line.find_first_not_of(' ', bar + 1)));
  }
  return files;
}

// Gives an empty string on refusal, so callers test for emptiness and look in sink for the reason.
// The fixed name d.kvs.toml is what the expected messages further down begin with.
std::string Compile(const std::string& toml, CollectingMessageSink& sink) {
  const std::optional<CompiledDescription> compiled = CompileDescription(toml, "d.kvs.toml", sink);
  return compiled ? compiled->structureText : std::string();
}

// Every value as a structure file of the standard layout shows it, shortest text for each real.
std::string Values(const StructureDescription& s) { return StructureFileText(s, {"", "", ""}); }

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
// function that returns one. After a failed read the test is marked failed but continues with
// whatever s holds, which is why several callers first assert that the text is not empty.
StructureDescription Read(const std::string& text) {
  CollectingMessageSink sink;
  StructureDescription s;
  EXPECT_TRUE(ReadStructureText(text, s, sink)) << text;
  return s;
}

TEST(Description, EveryStructureFileGoesToADescriptionAndBackToTheSameBytes) {
  int described = 0;
  for (const std::string& file : StructureFiles()) {
    SCOPED_TRACE(file);
    const std::string text = ReadWholeFile(file);
    CollectingMessageSink sink;
    StructureDescription s;
    const bool readable = ReadStructureText(text, s, sink);
    // Reading and describing report into the same sink, so a refused file is expected to leave two
    // messages in total.
    const std::optional<std::string> toml = DescribeStructureText(text, "f.iv", sink);
    // A file the reader refuses has no description: the reader's message says why.
    ASSERT_EQ(toml.has_value(), readable);
    if (!readable) {
      EXPECT_EQ(sink.messages.size(), 2u);
      continue;
    }
    ++described;
    // A fresh sink keeps the messages of the way back apart from those of the way out, so the
    // emptiness check below speaks for the compilation alone.
    CollectingMessageSink back;
    EXPECT_EQ(Compile(*toml, back), text);
    EXPECT_TRUE(back.messages.empty());
  }
  // Guards against passing with nothing tested: a missing case list or an examples folder without
  // matching files would leave the loop above with little or no work.
  EXPECT_GE(described, 20);
}

TEST(Description, TheBundledDescriptionsAreTheirStructureFiles) {
  for (const char* name : {"filter3", "filter5"}) {
    SCOPED_TRACE(name);
    const std::string examples = KORVANE_EXAMPLES_DIR;
    CollectingMessageSink sink;
    StructureDescription described;
    StructureDescription file;
    ASSERT_TRUE(ReadStructureFile(examples + "/" + name + ".kvs.toml", described, sink)) << FirstMessageLine(sink);
    ASSERT_TRUE(ReadStructureFile(examples + "/" + name + ".iv", file, sink));
    // Both sides are written out with the same three strings, so this compares the values only;
    // the title lines need their own check below.
    EXPECT_EQ(Values(described), Values(file));
    EXPECT_EQ(described.titleLines, file.titleLines);
  }
}

TEST(Description, AnEditedValueKeepsTheFileLayoutAndAnotherShapeTakesTheStandardOne) {
  const std::string text = ReadWholeFile(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv");
  CollectingMessageSink sink;
  std::string toml = *DescribeStructureText(text, "filter3.iv", sink);
  const std::string width = "w3 = \"9.525 mm\"";
  // The replacement below depends on this exact spelling in the generated TOML, and
  // std::string::replace throws when its position is npos.
  ASSERT_NE(toml.find(width), std::string::npos);
  std::string edited = toml;
  // The new value is an expression on purpose: 9.5 + 0.125 = 9.625 must arrive in the file as the
  // evaluated number, in the column where 9.525 stood.
  edited.replace(edited.find(width), width.size(), "w3 = \"9.5 mm + 0.125 mm\"");
  const std::string compiled = Compile(edited, sink);
  EXPECT_NE(compiled.find("3        9.625      2\n"), std::string::npos) << compiled;
  EXPECT_NE(compiled.find("(below 45)"), std::string::npos);  // the file's own label
  // A mirror doubles the sections: the layout no longer fits.
  edited = toml;
  // Replacing zero characters inserts the line before the title. It has to stand ahead of the
  // first table header, since a TOML key written after a header belongs to that table.
  edited.replace(edited.find("title"), 0, "mirror = true\n");
  const std::string mirrored = Compile(edited, sink);
  EXPECT_EQ(mirrored.find("(below 45)"), std::string::npos);
  // A mirror of n sections gives 2n - 1, the centre being counted once, and so 2n - 2
  // discontinuities. Here 16 means nine sections before mirroring and 17 after.
  EXPECT_EQ(Read(mirrored).discontinuityCount, 16);
  EXPECT_TRUE(sink.messages.empty());
}

// A small description; extra is written after its sections and tables (a key or a table).
std::string Small(const std::string& sectionKeys, const std::string& extra = "",
                  const std::string& parameters = "w = \"10 mm\"") {
  return "[parameters]\n" + parameters + "\n[guide]\nheight = \"10.16 mm\"\n" +
         "[[section]]\nwidth = \"22.86 mm\"\nlength = \"10 mm\"\n" + "[[section]]\n" + sectionKeys + "\n" +
         "[[section]]\nwidth = \"22.86 mm\"\nlength = \"10 mm\"\n" +
         "[sweep]\nstart = \"9 GHz\"\nstop = \"11 GHz\"\nintervals = 4\n[counts]\nbasis = 4\nkernel = 40\nmodes = 4\n" +
         extra;
}

TEST(Description, ExpressionsOverParametersWithUnits) {
  // The expected widths follow from w = 10 mm, the default of Small: "2*w + 0.5 mm" is 20.5 and "w
  // - -1 mm" is 11. In "w * (1 mm / 1 mm)" the quotient of two lengths is a plain number, so the
  // product is still a length; a length times a length is refused in the test of problems.
  struct Case {
    const char* width;
    double mm;
  } cases[] = {
      {"2*w + 0.5 mm", 20.5},        {"(w + 2 mm) / 2", 6.0}, {"w - -1 mm", 11.0},  {"0.5 in", 12.7},
      {"w * 3 / 2", 15.0},           {"-(w) + 30 mm", 20.0},  {"2.5 cm", 25.0},     {"10000 um", 10.0},
      {"w * (1 mm / 1 mm)", 10.0},   {"400 mil", 10.16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    CollectingMessageSink sink;
    const std::string text = Compile(Small("width = \"" + std::string(c.width) + "\"\nlength = \"2 mm\""), sink);
    ASSERT_FALSE(text.empty()) << FirstMessageLine(sink);
    // The varied section is the second one, index 1, and widths are read back in metres, hence the
    // factor of 1000.
    EXPECT_NEAR(Read(text).sectionWidth[1] * 1000.0, c.mm, 1e-12);
  }
}

TEST(Description, UnitSpellingsConvertWithExactFactors) {
  // Expected values are written as the conversion itself, so the factor can be seen: 58 MS/m is
  // 5.8 because the file counts conductivity in units of 1e7 S/m, and pressures are divided by
  // 133.322387 Pa per mmHg. The degree sign is given as its UTF-8 bytes, and the literal is split
  // before the C because C is a hexadecimal digit and would be taken into the escape.
  struct Case {
    const char* key;
    const char* value;
    double fileUnit;  // the value in the structure file's unit
  } cases[] = {
      {"guide.height", "10.16 mm", 10.16},
      {"guide.height", "0.4 in", 0.4 * 25.4},
      {"guide.height", "1.016 cm", 1.016 * 10.0},
      {"guide.height", "0.01016 m", 0.01016 * 1000.0},
      {"guide.height", "10160 um", 10160.0 / 1000.0},
      {"guide.height", "400 mil", 400.0 * 25.4 / 1000.0},
      {"sweep.start", "10.5 GHz", 10.5},
      {"sweep.start", "10500 MHz", 10500.0 / 1e3},
      {"sweep.start", "10500000 kHz", 10500000.0 / 1e6},
      {"sweep.start", "10.5e9 Hz", 10.5e9 / 1e9},
      {"sweep.start", "0.0105 THz", 0.0105 * 1e3},
      {"walls.conductivity", "58 MS/m", 5.8},
      {"walls.conductivity", "5.8e7 S/m", 5.8e7 / 1e7},
      {"walls.conductivity", "58000 kS/m", 58000.0 / 1e4},
      {"air.pressure", "760 mmHg", 760.0},
      {"air.pressure", "1013 hPa", 1013.0 * 100.0 / 133.322387},
      {"air.pressure", "1013 mbar", 1013.0 * 100.0 / 133.322387},
      {"air.pressure", "101.325 kPa", 101.325 * 1000.0 / 133.322387},
      {"air.pressure", "101325 Pa", 101325.0 / 133.322387},
      {"air.pressure", "1.01325 bar", 1.01325 * 1e5 / 133.322387},
      {"air.pressure", "1 atm", 101325.0 / 133.322387},
      {"air.temperature", "25 degC", 25.0},
      {"air.temperature", "25 \xC2\xB0" "C", 25.0},
      {"air.temperature", "298.15 K", 298.15 - 273.15},
      {"air.temperature", "77 degF", (77.0 - 32.0) * 5.0 / 9.0},
      {"walls.expansion", "17 ppm/degC", 17.0},
      {"walls.expansion", "17 ppm/K", 17.0},
      {"walls.expansion", "1.7e-5 1/K", 1.7e-5 * 1e6},
      {"walls.expansion", "1.7e-5 1/degC", 1.7e-5 * 1e6},
      {"air.humidity", "50 %", 50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value);
    const std::string key = c.key;
    const std::string table = key.substr(0, key.find('.'));
    const std::string name = key.substr(key.find('.') + 1);
    std::string toml = Small("width = \"w\"\nlength = \"2 mm\"");
    // Small already holds the guide and sweep keys, and TOML forbids defining a key twice, so
    // their line is rewritten in place. The search starts at the table's header so that a key of
    // the same name in an earlier table is not hit. The walls and air tables are absent from Small
    // and are appended whole.
    if (table == "guide" || table == "sweep") {
      const std::size_t at = toml.find(name + " = ", toml.find("[" + table + "]"));
      toml.replace(at, toml.find('\n', at) - at, name + " = \"" + c.value + "\"");
    } else {
      toml += "[" + table + "]\n" + name + " = \"" + c.value + "\"\n";
    }
    CollectingMessageSink sink;
    const std::string text = Compile(toml, sink);
    ASSERT_FALSE(text.empty()) << FirstMessageLine(sink);
    const StructureDescription s = Read(text);
    // Height and frequency are held in metres and hertz and are brought back to mm and GHz; the
    // remaining fields are compared as they are, in the file's own units.
    const double read = table == "guide"   ? s.guideHeight * 1000.0
                        : table == "sweep" ? s.startFrequency / 1e9
                        : name == "conductivity" ? s.conductivity
                        : name == "expansion"    ? s.expansionCoefficient
                        : name == "pressure"     ? s.pressure
                        : name == "temperature"  ? s.temperature
                                                 : s.relativeHumidity;
    // The tolerance is relative, since the values run from 5.8 to 760; the small constant keeps it
    // above zero even for an expected value of 0.
    EXPECT_NEAR(read, c.fileUnit, 1e-12 * std::abs(c.fileUnit) + 1e-15);
  }
  EXPECT_EQ(UnitSpellings().size(), 32u);  // a new spelling belongs in the table above
}

TEST(Description, ProblemsAreRefusedWithTheLineAndTheKey) {
  // The message is only a part of the text expected, so a case can leave out the file name or the
  // ending. Sections are numbered from 0 in keys: section[1] is the second [[section]]. The two
  // cases of something missing name the key without a line.
  struct Case {
    std::string toml;
    const char* message;
  } cases[] = {
      {Small("width = \"w + 2 GHz\"\nlength = \"2 mm\""),
       "d.kvs.toml: line 9: key section[1].width: cannot add 'GHz' (a frequency) to 'mm' (a length)"},
      {Small("width = \"w\"\nlength = \"2 mm\"\ncolour = \"red\""),
       "d.kvs.toml: line 11: key section[1].colour: unknown key ([section[1]] holds name, width, length, offset)"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "speed = 3\n"), "line 22: key counts.speed: unknown key"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "", "w = \"10 mm\"\nv = \"3 mm * w\""),
       "line 3: key parameters.v: cannot multiply 'mm' (a length) by 'mm' (a length)"},
      {Small("width = \"w\"\nlength = \"2 GHz\""),
       "line 10: key section[1].length: must be a length (mm or another unit of a length), not 'GHz' (a frequency)"},
      {Small("width = \"w\"\nlength = 2"), "line 10: key section[1].length: must be a string holding a length with its unit, not an integer: write it with its unit, as \"2 mm\""},
      {Small("width = \"w\"\nlength = \"2 furlong\""), "line 10: key section[1].length: unknown unit 'furlong'"},
      {Small("width = \"x2\"\nlength = \"2 mm\""), "line 9: key section[1].width: unknown parameter 'x2'"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "", "w = \"v\"\nv = \"w + 1 mm\""),
       "refers to itself (directly or through other parameters)"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "", "mm = \"1 mm\""), "line 2: key parameters.mm: a parameter's name"},
      {Small("width = \"w\"\nlength = \"2 mm\"\noffset = \"1 GHz\""), "line 11: key section[1].offset: must be a length"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "[air]\nhumidity = \"50\"\n"),
       "line 23: key air.humidity: must be a relative humidity (% or another unit of a relative humidity), not a number without a unit"},
      {Small("width = \"w\"\nlength = \"(2 mm\""), "line 10: key section[1].length: ')' is missing"},
      {Small("width = \"w\"\nlength = \"2 mm\"", "x = = 1\n"), "d.kvs.toml: line 22: not valid TOML"},
      {"accuracy = \"high\"\n" + Small("width = \"w\"\nlength = \"2 mm\""), "d.kvs.toml: line 1: key accuracy: must be"},
      {Small("width = \"w\""), "key section[1].length: is missing (a length)"},
      {"[guide]\nheight = \"10 mm\"\n", "key section: no section is given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toml);
    CollectingMessageSink sink;
    EXPECT_TRUE(Compile(c.toml, sink).empty());
    // One problem must give exactly one message; a follow-on complaint about the same mistake
    // would fail here.
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find(c.message), std::string::npos) << sink.messages[0].text;
    EXPECT_EQ(sink.messages[0].caption, "korvane: error");
  }
}

TEST(Description, AMirrorRepeatsTheSectionsBeforeTheCentreInReverseWithOffsetsNegated) {
  // Three sections with the 21 mm cavity last, as the centre, so the widths should become 20, 12,
  // 21, 12, 20. Only the iris states an offset; the others leave it out and are expected to be
  // centred.
  const std::string toml =
      "mirror = true\n[guide]\nheight = \"10 mm\"\n"
      "[[section]]\nwidth = \"20 mm\"\nlength = \"5 mm\"\n"
      "[[section]]\nwidth = \"12 mm\"\nlength = \"2 mm\"\noffset = \"1.5 mm\"\n"
      "[[section]]\nwidth = \"21 mm\"\nlength = \"7 mm\"\n"
      "[sweep]\nstart = \"9 GHz\"\nstop = \"11 GHz\"\nintervals = 4\n[counts]\nbasis = 4\nkernel = 40\nmodes = 4\n";
  CollectingMessageSink sink;
  const StructureDescription s = Read(Compile(toml, sink));
  ASSERT_EQ(s.discontinuityCount, 4);
  EXPECT_EQ(s.sectionWidth, (std::vector<double>{0.020, 0.012, 0.021, 0.012, 0.020}));
  EXPECT_EQ(s.sectionLength, (std::vector<double>{0.005, 0.002, 0.007, 0.002, 0.005}));
  // Explicit 1.5 mm into the iris and its mirror image out of the other; the cavity's own steps centred.
  EXPECT_DOUBLE_EQ(s.offset[0], 0.0015);
  // A centred step is half of the width before it minus the width after it: (12 - 21) / 2 = -4.5
  // mm going into the cavity and +4.5 mm coming out.
  EXPECT_DOUBLE_EQ(s.offset[1], (0.012 - 0.021) * 0.5);
  EXPECT_DOUBLE_EQ(s.offset[2], (0.021 - 0.012) * 0.5);
  EXPECT_DOUBLE_EQ(s.offset[3], -0.0015);
}

TEST(Description, TheExtendedAccuracyIsCarriedBesideTheText) {
  std::string toml = Small("width = \"w\"\nlength = \"2 mm\"");
  // Cuts from [counts] to the end of the text, which removes just that table because Small was
  // called without extra. The basis count is then expected as 0, meaning none was given.
  toml.replace(toml.find("[counts]"), std::string::npos, "");
  toml = "accuracy = \"extended\"\n" + toml;
  CollectingMessageSink sink;
  const std::optional<CompiledDescription> compiled = CompileDescription(toml, "d.kvs.toml", sink);
  ASSERT_TRUE(compiled) << FirstMessageLine(sink);
  EXPECT_TRUE(compiled->accuracy.extended);
  EXPECT_EQ(compiled->accuracy.basis, 0);
  TemporaryFolder folder;
  const std::string path = folder.File("e.kvs.toml");
  // The counts return, now larger than the structure text can hold: the basis of 120 is expected
  // as 44 in basisCount, while requested keeps 120 and the extended flag.
  WriteWholeFile(path, toml + "[counts]\nbasis = 120\nkernel = 900\nmodes = 20\n");
  StructureDescription s;
  ASSERT_TRUE(ReadStructureFile(path, s, sink)) << FirstMessageLine(sink);
  EXPECT_EQ(s.basisCount, 44);  // the largest count the structure file's text holds
  EXPECT_TRUE(s.requested.extended);
  EXPECT_EQ(s.requested.basis, 120);
  EXPECT_EQ(s.requested.kernel, 900);
}

// The walls' roughness, which a structure file cannot hold, is carried beside its text as the analysis's
// --roughness, and refused out of its range with the key.
TEST(Description, TheWallsRoughnessIsCarriedBesideTheText) {
  CollectingMessageSink sink;
  const std::string walls = "[walls]\nconductivity = \"58 MS/m\"\nroughness = \"0.8 um\"\n";
  const std::optional<CompiledDescription> compiled =
      CompileDescription(Small("width = \"w\"\nlength = \"2 mm\"", walls), "r.kvs.toml", sink);
  ASSERT_TRUE(compiled) << FirstMessageLine(sink);
  EXPECT_NEAR(compiled->accuracy.roughnessUm, 0.8, 1e-12);
  // A roughness of 2 mm is 2000 um, against the 0.8 um accepted above. The sink is shared with
  // that first compilation, so the check on the first message also relies on the accepted
  // description having left none.
  EXPECT_FALSE(CompileDescription(Small("width = \"w\"\nlength = \"2 mm\"",
                                        "[walls]\nconductivity = \"58 MS/m\"\nroughness = \"2 mm\"\n"),
                                  "r.kvs.toml", sink));
  EXPECT_NE(FirstMessageLine(sink).find("key walls.roughness"), std::string::npos) << FirstMessageLine(sink);
}

TEST(Description, OutputsAreNamedAfterTheStemOfEitherKindOfPath) {
  EXPECT_EQ(OutputStem("dir/f1.iv"), "dir/f1");
  EXPECT_EQ(OutputStem("dir/f1.kvs.toml"), "dir/f1");
  EXPECT_EQ(OutputStem("f1.toml"), "f1.t");  // not a description: the last three characters go
  // The bare suffix has no stem in front of it, so it does not count as the path of a description.
  EXPECT_FALSE(IsDescriptionPath(".kvs.toml"));
}

}  // namespace

namespace {

// Values given for parameters replace their own, and every expression that uses them follows: the
// base of varying a description by name.
TEST(Description, GivenParameterValuesReplaceTheirOwnAndTheirExpressionsFollow) {
  const std::string path = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.kvs.toml";
  const std::string toml = ReadWholeFile(path);
  CollectingMessageSink sink;
  const std::optional<CompiledDescription> nominal = CompileDescription(toml, path, sink);
  ASSERT_TRUE(nominal) << FirstMessageLine(sink);
  EXPECT_EQ(nominal->parameters.at("w1").kind, QuantityKind::kLength);
  EXPECT_EQ(nominal->parameters.at("a").value, 22.86);  // "0.9 in" in mm
  // Values are plain numbers in the unit in which compiled parameters are held, mm for these
  // lengths. Parameters not listed keep their own expressions, so feed follows t: 5 * 2.5 = 12.5.
  const ParameterValues values{{"w1", 13.5}, {"t", 2.5}};
  const std::optional<CompiledDescription> moved = CompileDescription(toml, path, sink, &values);
  ASSERT_TRUE(moved) << FirstMessageLine(sink);
  EXPECT_EQ(moved->parameters.at("w1").value, 13.5);
  EXPECT_EQ(moved->parameters.at("feed").value, 12.5);  // feed = "5*t"
  StructureDescription a, b;
  ASSERT_TRUE(ReadStructureText(nominal->structureText, a, sink));
  ASSERT_TRUE(ReadStructureText(moved->structureText, b, sink));
  const int n = a.discontinuityCount;
  for (int i = 0; i <= n; ++i) {
    // Sections are sorted by their nominal size: those as wide as section 1 must take the new w1
    // and those as long as section 1 the new t. This holds only while no other section of the
    // example happens to share these sizes.
    const bool outerIris = a.sectionWidth[i] == a.sectionWidth[1];
    EXPECT_EQ(b.sectionWidth[i], outerIris ? 13.5e-3 : a.sectionWidth[i]) << i;
    const bool iris = a.sectionLength[i] == a.sectionLength[1];
    // There are n + 1 sections for n discontinuities, so 0 and n are the two ends, whose length
    // comes from feed.
    const bool feed = i == 0 || i == n;
    EXPECT_EQ(b.sectionLength[i], iris ? 2.5e-3 : (feed ? 12.5e-3 : a.sectionLength[i])) << i;
  }
  EXPECT_EQ(b.sectionWidth[1], b.sectionWidth[n - 1]);
}

}  // namespace

namespace {

// An optimised description is the description with the new values written over the old ones.
TEST(Description, NewParameterValuesAreWrittenOverTheOldOnesAndNothingElseChanges) {
  const std::string path = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.kvs.toml";
  const std::string toml = ReadWholeFile(path);
  const ParameterValues values{{"w1", 13.5}, {"t", 2.25}};
  CollectingMessageSink sink;
  const std::optional<std::string> written = WithParameterValues(toml, values, path, sink);
  ASSERT_TRUE(written) << FirstMessageLine(sink);
  // The expected text is the source with two substrings exchanged, so comments, spacing and the
  // order of keys must come through unchanged byte for byte.
  std::string expected = toml;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"w1 = \"13.335 mm\"", "w1 = \"13.5 mm\""},
                                 std::pair<std::string, std::string>{"t = \"2 mm\"", "t = \"2.25 mm\""}}) {
    ASSERT_NE(expected.find(from), std::string::npos) << from;
    expected.replace(expected.find(from), from.size(), to);
  }
  EXPECT_EQ(*written, expected);
  // Writing the values into the TOML and passing them to the compiler beside the untouched TOML
  // must give the same structure text.
  EXPECT_EQ(CompileDescription(*written, path, sink)->structureText,
            CompileDescription(toml, path, sink, &values)->structureText);

  // A value between triple quotes is not replaced (it may span lines).
  std::string multiline = toml;
  // 10 is the length of t = "2 mm" with its quotes.
  multiline.replace(multiline.find("t = \"2 mm\""), 10, "t = \"\"\"2 mm\"\"\"");
  CollectingMessageSink refused;
  // The triple-quoted form still compiles, which shows that the refusal that follows comes from
  // the rewriting and not from an invalid description.
  ASSERT_TRUE(CompileDescription(multiline, "m", refused));
  EXPECT_FALSE(WithParameterValues(multiline, {{"t", 2.5}}, "m", refused));
  EXPECT_NE(FirstMessageLine(refused).find("the value of parameter 't' is not written on one line"), std::string::npos)
      << FirstMessageLine(refused);
}

}  // namespace
