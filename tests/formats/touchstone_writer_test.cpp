/*
 * Checks the text FormatTouchstone makes of an analysed sweep, the file WriteTouchstoneFile puts
 * on disk, and the point-by-point TouchstoneWriter and CsvTableWriter. A test sweeps a fixture
 * through SweepTwoPort, turns it into a TwoPortResponse that names its source, formats it, and
 * compares the text, the counts or the numbers parsed back. Points may come in any order, so much
 * of the work is on sorting, on merging frequencies that print alike and on leaving out points
 * below cutoff. The streaming tests at the end take the whole-response formatters as their
 * reference.
 */
#include "formats/touchstone_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "formats/csv_table.h"
#include "formats/output_file.h"
#include "formats/touchstone_reader.h"
#include "two_port_sweep.h"

using namespace korvane;

namespace {

using testing_support::Lines;
using testing_support::ParseTouchstoneNumbers;
using testing_support::SweepTwoPort;
using testing_support::TestDataPath;
using testing_support::TouchstoneNumbers;
using testing_support::TwoPortSweep;

std::string Fixture(const std::string& name) { return TestDataPath("formats/" + name); }

TouchstoneText Format(const TwoPortSweep& sweep, const std::string& name) {
  return FormatTouchstone(sweep.Response(StructureFileOrigin(name)));
}

// The comment and option lines, up to and including "# ...".
std::vector<std::string> Head(const std::string& text) {
  std::vector<std::string> head;
  for (const std::string& line : Lines(text)) {
    head.push_back(line);
    // The option line is kept because the push comes before this test. On an empty line, index 0
    // reads the string's terminating null character, so a blank line is kept and the loop goes on;
    // a text without an option line comes back whole.
    if (line[0] == '#') break;
  }
  return head;
}

// Difference over the larger of the two magnitudes, so 2.0 against 1.0 gives 0.5. The equality
// test comes first because two zeros would otherwise give 0/0, a NaN that fails EXPECT_LE.
double Relative(double a, double b) { return a == b ? 0.0 : std::fabs(a - b) / std::max(std::fabs(a), std::fabs(b)); }

// The independent implementation's files of the same structures: S to 1e-9, the propagation
// constants and impedances to 1e-12 relative, the same frequencies.
TEST(TouchstoneFile, MatchesTheGoldenFilesOfAnIndependentImplementation) {
  for (const std::string name : {"asym_offset_irises", "lossy_filter3"}) {
    const TwoPortSweep sweep = SweepTwoPort(TestDataPath("golden/" + name + ".iv"));
    const TouchstoneNumbers ours = ParseTouchstoneNumbers(Format(sweep, name + ".iv").text);
    const TouchstoneNumbers golden =
        ParseTouchstoneNumbers(testing_support::ReadWholeFile(TestDataPath("golden/" + name + ".s2p")));
    ASSERT_EQ(golden.data.size(), 41u) << name;
    // The frequencies are compared as printed text, so a different digit or number format fails
    // too. ParseTouchstoneNumbers adds one text and one data row per data line, so equal lists
    // also mean equal row counts, which the indexing below relies on.
    ASSERT_EQ(ours.frequencyTexts, golden.frequencyTexts) << name;
    ASSERT_EQ(ours.gamma.size(), golden.gamma.size());
    ASSERT_EQ(ours.impedance.size(), golden.impedance.size());
    for (std::size_t i = 0; i < golden.data.size(); ++i) {
      for (int k = 0; k < 8; ++k) EXPECT_NEAR(ours.data[i][k], golden.data[i][k], 1e-9) << name << " " << i;
      for (int k = 0; k < 4; ++k) {
        EXPECT_LE(Relative(ours.gamma[i][k], golden.gamma[i][k]), 1e-12) << name << " " << i;
        EXPECT_LE(Relative(ours.impedance[i][k], golden.impedance[i][k]), 1e-12) << name << " " << i;
      }
    }
  }
}

TEST(TouchstoneFile, LayoutOfTheCommentsAndOfEveryPoint) {
  const TwoPortSweep sweep = SweepTwoPort(Fixture("offset_lossy.iv"));
  const TouchstoneText touchstone = Format(sweep, "folder/offset_lossy.iv");
  EXPECT_EQ(touchstone.counts.pointsWritten, 21);
  EXPECT_EQ(touchstone.counts.cutOffLeftOut, 0);
  // The folder in the name passed in does not reach the text: "folder/offset_lossy.iv" appears as
  // "offset_lossy.iv".
  const std::vector<std::string> expectedHead = {
      "! KORVANE 2-port: fundamental mode, structure file offset_lossy.iv",
      "! KORVANE test structure: two off-centre irises",
      "! copper walls, 40 deg C, humid air",
      "! 9.5 - 10.5 GHz",
      "! Reference planes: outer end of section 0 (port 1) and of section 4 (port 2)",
      "! Counts: 16 basis functions, 160 kernel elements, 8 modes",
      "! Normalisation: each port to its TE10 wave impedance, given per point below in ohms",
      "! Time dependence exp(+j w t); a plain guide of length L has S21 = exp(-j beta L)",
      "! Data is not renormalized",
      "! S-parameter uses the traveling definition",
      "# GHz S RI R 50",
  };
  EXPECT_EQ(Head(touchstone.text), expectedHead);

  // One digit, twelve decimals and an exponent make thirteen significant digits. Rounding to them
  // shifts a value by at most 0.5e-12 on a mantissa that is at least 1, which matches the 5e-13
  // relative bounds below.
  const std::string number = "-?[0-9]\\.[0-9]{12}e[-+][0-9]{2,3}";
  const std::string four = "( " + number + "){4}";
  const std::regex data("[0-9]+\\.[0-9]{12}( " + number + "){8}");
  const std::regex gamma("! Gamma" + four);
  const std::regex impedance("! Port Impedance" + four);
  const std::vector<std::string> lines = Lines(touchstone.text);
  // Eleven head lines and three lines for each of the 21 points make 74. A mismatch has to stop
  // the test here, since the loop reads lines i + 1 and i + 2 without a bounds check.
  ASSERT_EQ(lines.size(), expectedHead.size() + 3 * 21);
  for (std::size_t i = expectedHead.size(); i < lines.size(); i += 3) {
    EXPECT_TRUE(std::regex_match(lines[i], data)) << lines[i];
    EXPECT_TRUE(std::regex_match(lines[i + 1], gamma)) << lines[i + 1];
    EXPECT_TRUE(std::regex_match(lines[i + 2], impedance)) << lines[i + 2];
  }
  EXPECT_EQ(touchstone.text.back(), '\n');

  // The numbers are those of the points: engineering alpha + j beta, and the wave impedances.
  const TouchstoneNumbers numbers = ParseTouchstoneNumbers(touchstone.text);
  for (std::size_t i = 0; i < sweep.points.size(); ++i) {
    const PointResult& p = sweep.points[i];
    // A 2-port data line has the order S11, S21, S12, S22, so S21 comes before S12.
    const double expected[] = {p.s11.re, p.s11.im, p.s21.re, p.s21.im, p.s12.re, p.s12.im, p.s22.re, p.s22.im};
    for (int k = 0; k < 8; ++k) EXPECT_LE(Relative(numbers.data[i][k], expected[k]), 5e-13);
    // The stored constant times j gives the printed one: j(re + j im) = -im + j re. A stored 200 -
    // 0.1j is therefore printed as 0.1 and 200, the attenuation first. Entries 0 and 1 belong to
    // the input port, 2 and 3 to the output port.
    EXPECT_LE(Relative(numbers.gamma[i][0], -p.inputPort.gamma.im), 5e-13);
    EXPECT_LE(Relative(numbers.gamma[i][1], p.inputPort.gamma.re), 5e-13);
    EXPECT_GT(numbers.gamma[i][2], 0.0);  // lossy walls attenuate
    EXPECT_LE(Relative(numbers.impedance[i][2], p.outputPort.waveImpedance.re), 5e-13);
    EXPECT_LE(Relative(numbers.impedance[i][3], p.outputPort.waveImpedance.im), 5e-13);
  }
}

TEST(TouchstoneFile, TitleLinesCannotPassForNormalisationLines) {
  const TwoPortSweep sweep = SweepTwoPort(Fixture("titles.iv"));
  const std::string text = Format(sweep, "titles.iv").text;
  const std::vector<std::string> head = Head(text);
  ASSERT_GE(head.size(), 4u);
  EXPECT_EQ(head[1], "! gamma match ??tude gammagamma");  // a tab, two UTF-8 bytes
  EXPECT_EQ(head[2], "! port impedance of the port impedance line");
  EXPECT_EQ(head[3], "! ! # not an option line");
  for (const std::string& line : Lines(text)) {
    if (line.find("Gamma") != std::string::npos) {
      EXPECT_EQ(line.rfind("! Gamma ", 0), 0u) << line;
    }
    if (line.find("Port Impedance") != std::string::npos) {
      EXPECT_EQ(line.rfind("! Port Impedance ", 0), 0u) << line;
    }
  }
  // A title that passed for a Gamma line would add a row here and make the count exceed the number
  // of points.
  EXPECT_EQ(ParseTouchstoneNumbers(text).gamma.size(), sweep.points.size());
}

TEST(TouchstoneFile, PortOrderTwoNamesTheFileSectionsOfThePorts) {
  const TwoPortSweep sweep = SweepTwoPort(Fixture("partial_reversed.iv"));
  const std::vector<std::string> head = Head(Format(sweep, "partial_reversed.iv").text);
  // The analysed chain runs backwards through the file's sections from 4, so chain section c is
  // file section 4 - c: chain 0 is file section 4 and chain 2 is file section 2. The line gives
  // both numberings.
  EXPECT_EQ(head[4],
            "! Reference planes: outer end of section 0 (port 1) and of section 2 (port 2) of the chain as analysed; "
            "port order 2: the structure file's sections 4 and 2");
}

TEST(TouchstoneFile, FrequenciesStrictlyAscendWhateverTheSweepDirection) {
  const TwoPortSweep falling = SweepTwoPort(Fixture("falling.iv"));
  ASSERT_EQ(falling.points.size(), 9u);
  ASSERT_GT(falling.points.front().frequency, falling.points.back().frequency);
  const TouchstoneText text = Format(falling, "falling.iv");
  EXPECT_EQ(text.counts.pointsWritten, 9);
  const std::vector<std::string> frequencies = ParseTouchstoneNumbers(text.text).frequencyTexts;
  ASSERT_EQ(frequencies.size(), 9u);
  EXPECT_EQ(frequencies.front(), "9.000000000000");
  EXPECT_EQ(frequencies.back(), "11.000000000000");
  // Compared as numbers, since as text "9." sorts after "11.".
  for (std::size_t i = 1; i < frequencies.size(); ++i)
    EXPECT_LT(std::stod(frequencies[i - 1]), std::stod(frequencies[i]));
  // The order of the points does not matter.
  TwoPortResponse reversed = falling.Response(StructureFileOrigin("falling.iv"));
  std::reverse(reversed.points.begin(), reversed.points.end());
  EXPECT_EQ(FormatTouchstone(reversed).text, text.text);
  // Nor does it in no order at all (a list of frequencies).
  TwoPortResponse shuffled = reversed;
  // Swapping entries of the ascending list leaves an order that neither a forward nor a backward
  // walk would put right.
  std::swap(shuffled.points[1], shuffled.points[6]);
  std::swap(shuffled.points[0], shuffled.points[4]);
  EXPECT_EQ(FormatTouchstone(shuffled).text, text.text);

  const TwoPortSweep repeated = SweepTwoPort(Fixture("repeated.iv"));
  ASSERT_EQ(repeated.points.size(), 4u);
  const TouchstoneText once = Format(repeated, "repeated.iv");
  EXPECT_EQ(once.counts.pointsWritten, 1);
  EXPECT_EQ(once.counts.repeatsMerged, 3);
  EXPECT_EQ(ParseTouchstoneNumbers(once.text).frequencyTexts, std::vector<std::string>{"10.000000000000"});
  const std::vector<std::string> head = Head(once.text);
  EXPECT_NE(std::find(head.begin(), head.end(), "! Written once: 3 of 4 sweep points repeat the frequency of another"),
            head.end());
}

TEST(TouchstoneFile, PointsBelowCutoffAreLeftOutAndCounted) {
  const TwoPortSweep sweep = SweepTwoPort(Fixture("output_cutoff.iv"));
  ASSERT_EQ(sweep.points.size(), 13u);
  const TouchstoneText text = Format(sweep, "output_cutoff.iv");
  // Seven written and six left out add up to the 13 points swept, so no point disappears without
  // being counted.
  EXPECT_EQ(text.counts.pointsWritten, 7);
  EXPECT_EQ(text.counts.cutOffLeftOut, 6);
  const std::vector<std::string> head = Head(text.text);
  EXPECT_NE(std::find(head.begin(), head.end(),
                      "! Left out: 6 of 13 sweep points, where the fundamental mode is cut off at a port"),
            head.end());
  EXPECT_EQ(ParseTouchstoneNumbers(text.text).frequencyTexts.front(), "9.500000000000");
}

TEST(TouchstoneFile, NoFileWhenEveryPointIsCutOff) {
  testing_support::TemporaryFolder folder;
  const TwoPortSweep sweep = SweepTwoPort(Fixture("all_cutoff.iv"));
  const std::string path = folder.File("all_cutoff.s2p");
  CollectingMessageSink sink;
  // Returns false and reports through the sink, with the path on the message's second line. The
  // exists check below makes sure that no empty file is left behind.
  EXPECT_FALSE(WriteTouchstoneFile(path, sweep.Response("structure made in memory"), sink));
  EXPECT_EQ(
      sink.messages,
      (std::vector<Message>{
          {"No Touchstone file written: the fundamental mode is cut off at a port at every frequency point\n" + path,
           "KORVANE"}}));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TouchstoneFile, FilesThatCannotBeWrittenAreReported) {
  testing_support::TemporaryFolder folder;
  const TwoPortSweep sweep = SweepTwoPort(Fixture("offset_lossy.iv"));
  const TwoPortResponse source = sweep.Response("structure made in memory");
  const std::string missing = folder.File("no such folder/f.s2p");
  CollectingMessageSink sink;
  EXPECT_FALSE(WriteTouchstoneFile(missing, source, sink));
  EXPECT_EQ(sink.messages, (std::vector<Message>{{"Cannot create the Touchstone file\n" + missing, "KORVANE"}}));
  // On Linux this device opens normally and refuses the data with a no-space error, which reaches
  // the failure after creation and its own message, "Error writing". Where the device does not
  // exist the case is skipped.
  if (std::filesystem::exists("/dev/full")) {
    CollectingMessageSink full;
    EXPECT_FALSE(WriteTouchstoneFile("/dev/full", source, full));
    EXPECT_EQ(full.messages, (std::vector<Message>{{"Error writing the Touchstone file\n/dev/full", "KORVANE"}}));
  }
  const std::string written = folder.File("f.s2p");
  CollectingMessageSink none;
  EXPECT_TRUE(WriteTouchstoneFile(written, source, none));
  EXPECT_TRUE(none.messages.empty());
  EXPECT_EQ(testing_support::ReadWholeFile(written), FormatTouchstone(source).text);
  EXPECT_EQ(Lines(FormatTouchstone(source).text)[0],
            "! KORVANE 2-port: fundamental mode, structure made in memory");
}

TEST(TouchstoneFile, PointsWithoutTheFullTwoPortAreRefused) {
  TwoPortSweep sweep = SweepTwoPort(Fixture("offset_lossy.iv"));
  // One unmarked point among 21 is enough: the formatter throws instead of writing the rest of the
  // sweep.
  sweep.points[3].fullTwoPort = false;
  EXPECT_THROW(Format(sweep, "offset_lossy.iv"), std::invalid_argument);
}

TEST(TouchstoneFile, SameBytesUnderACommaDecimalLocale) {
  const TwoPortSweep sweep = SweepTwoPort(Fixture("offset_lossy.iv"));
  const std::string expected = Format(sweep, "offset_lossy.iv").text;
  testing_support::ForEachCommaDecimalLocale([&] { EXPECT_EQ(Format(sweep, "offset_lossy.iv").text, expected); });
}

// The project's own Touchstone reader takes our files as they are: every point, the values to the
// twelve digits printed, the per-point normalisation lines skipped as comments.
TEST(TouchstoneFile, ReadsBackThroughTheTouchstoneReader) {
  for (const std::string name : {"offset_lossy.iv", "output_cutoff.iv", "falling.iv", "titles.iv"}) {
    const TwoPortSweep sweep = SweepTwoPort(Fixture(name));
    const TouchstoneText text = Format(sweep, name);
    TwoPortResponse data;
    TouchstoneHeader header;
    const ReadReport report = ParseTouchstoneText(text.text, "f.s2p", data, &header);
    ASSERT_EQ(report.status, ReadStatus::kComplete) << report.message;
    EXPECT_EQ(header.referenceOhms, 50.0);
    EXPECT_EQ(header.firstComment, "KORVANE 2-port: fundamental mode, structure file " + name);
    ASSERT_EQ(static_cast<long long>(data.points.size()), text.counts.pointsWritten) << name;
    std::vector<PointResult> written;
    for (const PointResult& p : sweep.points) {
      // Selects the points expected in the file: those with a wave impedance of positive real part
      // at both ports. Sorted by frequency, they line up index by index with the points read back,
      // which falling.iv needs because its sweep descends.
      if (p.inputPort.waveImpedance.re > 0.0 && p.outputPort.waveImpedance.re > 0.0) written.push_back(p);
    }
    std::sort(written.begin(), written.end(),
              [](const PointResult& a, const PointResult& b) { return a.frequency < b.frequency; });
    for (std::size_t i = 0; i < written.size(); ++i) {
      const PointResult& p = written[i];
      const PointResult& read = data.points[i];
      // The tolerance scales with the frequency: 0.01 Hz at 10 GHz, while twelve decimals of a GHz
      // round by at most 0.0005 Hz.
      EXPECT_NEAR(read.frequency, p.frequency, 1e-12 * p.frequency);
      const auto apart = [](Complex a, Complex b) { return std::abs(std::complex<double>(a.re - b.re, a.im - b.im)); };
      EXPECT_LT(apart(read.s11, p.s11), 1e-12);
      EXPECT_LT(apart(read.s21, p.s21), 1e-12);
      EXPECT_LT(apart(read.s12, p.s12), 1e-12);
      EXPECT_LT(apart(read.s22, p.s22), 1e-12);
    }
  }
}

}  // namespace

namespace {

// The streaming writers, fed one point at a time, write what the whole response's writers write.
std::string Streamed(const std::string& path, const TwoPortResponse& response, bool touchstone) {
  CollectingMessageSink sink;
  if (touchstone) {
    TouchstoneWriter writer(path, response.source);
    for (const PointResult& p : response.points) writer.Add(p);
    EXPECT_TRUE(writer.Finish(sink));
  } else {
    // The table writer takes a path and no source, unlike the Touchstone writer, whose head
    // describes the structure.
    CsvTableWriter writer(path);
    for (const PointResult& p : response.points) writer.Add(p);
    EXPECT_TRUE(writer.Finish(sink));
  }
  EXPECT_TRUE(sink.messages.empty());
  return testing_support::ReadWholeFile(path);
}

// A descending sweep with repeats: one frequency twice exactly, one printed alike at three nearby
// frequencies, the values of each repeat apart.
TwoPortResponse FallingWithRepeats() {
  TwoPortResponse response = SweepTwoPort(Fixture("falling.iv")).Response("structure made in memory");
  std::vector<PointResult>& p = response.points;
  PointResult exact = p[1];
  exact.s11.re += 0.25;
  PointResult below = p[3];
  // 1e-4 Hz is 1e-13 GHz, under half of the last printed decimal (5e-13), yet a double near 1e10
  // resolves steps of about 2e-6, so the stored frequencies do differ.
  below.frequency -= 1e-4;  // prints as p[3]'s frequency
  below.s11.re -= 0.25;
  PointResult belowAgain = below;
  belowAgain.s11.im += 0.125;
  // Inserting at the higher position first keeps index 2 valid for the second insert. Of the
  // resulting 12 points, 1 and 2 are the exact pair, and 4, 5 and 6 print alike, with 5 and 6 at
  // the lower frequency.
  p.insert(p.begin() + 4, {below, belowAgain});
  p.insert(p.begin() + 2, exact);
  return response;
}

TEST(TouchstoneWriter, PointByPointWritesTheBytesOfTheWholeResponse) {
  testing_support::TemporaryFolder folder;
  std::vector<TwoPortResponse> responses = {FallingWithRepeats(),
                                            SweepTwoPort(Fixture("output_cutoff.iv")).Response("cut off"),
                                            SweepTwoPort(Fixture("repeated.iv")).Response("repeated")};
  TwoPortResponse shuffled = responses[0];
  // These swaps make the list neither rising nor falling, so both writers must cope with points
  // that arrive out of order.
  std::swap(shuffled.points[0], shuffled.points[5]);
  std::swap(shuffled.points[2], shuffled.points[9]);
  responses.push_back(shuffled);
  for (const TwoPortResponse& response : responses) {
    SCOPED_TRACE(response.source.origin);
    EXPECT_EQ(Streamed(folder.File("f.s2p"), response, true), FormatTouchstone(response).text);
    EXPECT_EQ(Streamed(folder.File("f.csv"), response, false), FormatCsvTable(response));
  }
}

// A descending sweep is written as its points sorted by frequency (stable) would be: of each printed
// frequency the first point of the lowest exact frequency.
TEST(TouchstoneWriter, ADescendingSweepKeepsThePointsOfItsStableSort) {
  const TwoPortResponse falling = FallingWithRepeats();
  TwoPortResponse sorted = falling;
  std::stable_sort(sorted.points.begin(), sorted.points.end(),
                   [](const PointResult& a, const PointResult& b) { return a.frequency < b.frequency; });
  const TouchstoneText text = FormatTouchstone(falling);
  EXPECT_EQ(text.text, FormatTouchstone(sorted).text);
  // Twelve points go in; the exact pair loses one and the group of three loses two, leaving 9
  // written and 3 merged.
  EXPECT_EQ(text.counts.pointsWritten, 9);
  EXPECT_EQ(text.counts.repeatsMerged, 3);
  const TwoPortResponse written = TouchstoneResponse(falling);
  ASSERT_EQ(written.points.size(), 9u);
  // Ascending order puts point i of the original nine at 8 - i: the group around point 3 lands at
  // 5 and the exact pair from point 1 at 7. The 0.25 added to or taken from s11.re tells these
  // points from their neighbours at the same printed frequency.
  EXPECT_EQ(written.points[5].s11.re, falling.points[5].s11.re);  // the lower of the three printed alike
  EXPECT_EQ(written.points[7].s11.re, falling.points[1].s11.re);  // the first of the exact pair
}

}  // namespace
