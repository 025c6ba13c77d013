// What the analysis tells its callers beside its messages and warnings, checked against the
// analysis itself: the geometry facts in the file's terms, and the sweep points the cutoff warning
// counts against the points whose transmission the results file shows as not propagating.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "runs/analysis_run.h"
#include "analysis/characterisation.h"
#include "model/structure.h"
#include "model/structure_warnings.h"
#include "base/message_sink.h"
#include "structure_file_builder.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::StructureFileText;
using testing_support::StructureValues;

// Sections 0 .. 2 with the offsets of lines 22 and 23: discontinuity 1 (between sections 1 and 2)
// places section 2 beyond section 1's right wall.
std::string MissingAperture(int portOrder) {
  return "title\ntitle\ntitle\n8\nb\n100\nk\n4\nm\n2\nN\n2\nNc\n" + std::to_string(portOrder) +
         "\nport\n10.16\nsections\n0 22.86 10\n1 12 3\n2 22.86 10\noffsets\n0 1 0\n1 2 15\n"
         "f\n9\nf\n11\nM\n2\ng\n1\ns\n0\nT\n45\nx\n17\np\n760\nh\n0\n";
}

TEST(MessageFacts, GeometryFactsNameTheFilesDiscontinuityWidthsAndOffsetWhateverThePortOrder) {
  for (const int portOrder : {1, 2}) {
    SCOPED_TRACE(portOrder);
    CollectingMessageSink sink;
    const std::optional<PreparedStructure> prepared = PreparedStructure::FromText(MissingAperture(portOrder), sink);
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(Characterise(*prepared, sink), nullptr);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, "Error in the geometry. Check the input data");
    const ApertureMiss& miss = std::get<ApertureMiss>(sink.messages[0].facts);
    // The file's terms: thermal expansion (45 degrees, 17 ppm) and the reversal undone.
    EXPECT_EQ(miss.discontinuity, 1);
    EXPECT_NEAR(miss.widthBefore, 12.0, 1e-12);
    EXPECT_NEAR(miss.widthAfter, 22.86, 1e-12);
    EXPECT_NEAR(miss.offset, 15.0, 1e-12);
    EXPECT_EQ(miss.lineBefore, 19);
    EXPECT_EQ(miss.lineAfter, 20);
    EXPECT_EQ(miss.offsetLine, 23);
  }
}

// The number at the start of text after `after`, or -1.
long long NumberAfter(const std::string& text, const std::string& after) {
  const std::size_t at = text.find(after);
  if (at == std::string::npos) return -1;
  return std::stoll(text.substr(at + after.size()));
}

TEST(CutoffWarning, CountsThePointsWhoseTransmissionTheAnalysisFindsCutOff) {
  // Sweeps across the output guide's cutoff (15 mm: about 9.99 GHz), upwards and downwards, with
  // the structure fed at either end; the input guide stays far above its cutoff.
  struct Case {
    double start, stop;
    int portOrder;
  };
  for (const Case c : {Case{9.0, 11.0, 1}, Case{11.0, 9.0, 1}, Case{9.0, 11.0, 2}, Case{9.9, 10.1, 1}}) {
    SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.stop) + ", port order " +
                 std::to_string(c.portOrder));
    StructureValues values;
    values.sections = {{22.86, 10.0}, {10.0, 2.0}, {15.0, 10.0}};
    if (c.portOrder == 2) values.sections = {{15.0, 10.0}, {10.0, 2.0}, {22.86, 10.0}};
    values.portOrder = c.portOrder;
    values.startGHz = c.start;
    values.stopGHz = c.stop;
    values.intervalCount = 40;
    const std::string text = StructureFileText(values);

    CollectingMessageSink sink;
    StructureDescription structure;
    ASSERT_TRUE(ReadStructureText(text, structure, sink));
    const std::vector<StructureWarning> warnings = FindStructureWarnings(structure);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].kind, WarningKind::kBelowCutoff);
    EXPECT_NE(warnings[0].text.find("the output guide"), std::string::npos) << warnings[0].text;
    const long long below = NumberAfter(warnings[0].text, "GHz: ");

    testing_support::TemporaryFolder folder;
    NoProgress progress;
    ASSERT_EQ(AnalyseStructureText(text, folder.File("f.spv"), progress, sink), 1);
    std::istringstream results(testing_support::ReadWholeFile(folder.File("f.spv")));
    std::string line;
    for (int i = 0; i < 5; ++i) std::getline(results, line);
    long long floor = 0;
    double firstPhysical = 1e300;
    double frequency = 0.0, s11 = 0.0, s12 = 0.0, phase = 0.0;
    while (results >> frequency >> s11 >> s12 >> phase) {
      // A transmission into a guide where the mode does not propagate is the floor 1e-4: -80 dB.
      if (s12 == -80.0) {
        ++floor;
      } else if (frequency < firstPhysical) {
        firstPhysical = frequency;
      }
    }
    EXPECT_GT(floor, 0);
    EXPECT_EQ(below, floor) << warnings[0].text;
    std::ostringstream physical;
    physical << "physical from " << firstPhysical << " GHz up";
    EXPECT_NE(warnings[0].text.find(physical.str()), std::string::npos) << warnings[0].text;
  }
}

}  // namespace
