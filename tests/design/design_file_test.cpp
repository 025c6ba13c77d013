// The description a design writes beside its structure file: named dimensions, mirrored when the
// design is symmetric, compiling to the structure file's bytes.
#include "design/design_file.h"

#include <gtest/gtest.h>

#include <string>

#include "model/description_reader.h"

namespace {

using korvane::design::FilterGeometry;

// Five irises and four cavities. The flag changes only the last iris, 11.5 mm against 11.6 mm, so
// the cavities stay mirrored in both cases and one unequal pair must be enough to stop the
// description from mirroring.
FilterGeometry FourPole(bool symmetric) {
  FilterGeometry g;
  g.guideWidthMm = 22.86;
  g.guideHeightMm = 10.16;
  g.irisThicknessMm = 2.0;
  g.feedLengthMm = 20.123456;
  g.irisWidthMm = {11.5, 8.25, 7.75, 8.25, symmetric ? 11.5 : 11.6};
  g.cavityLengthMm = {15.5, 17.25, 17.25, 15.5};
  return korvane::design::AsWritten(g);
}

TEST(DesignFile, DescriptionCompilesToTheStructureFileBytesMirroredWhenSymmetric) {
  for (const bool symmetric : {true, false}) {
    korvane::design::DesignFileSettings settings;
    settings.title[0] = "four-pole";
    settings.counts.basis = 16;
    settings.counts.kernel = 200;
    settings.counts.modes = 8;
    settings.sweepStartHz = 9e9;
    settings.sweepStopHz = 11e9;
    const FilterGeometry geometry = FourPole(symmetric);
    // This text is both an input of DescribeDesign and the expected output of the compiler, which
    // makes the last check of the loop a round trip.
    const std::string text = korvane::design::FormatFilterStructure(geometry, settings);
    korvane::CollectingMessageSink sink;
    const std::optional<std::string> description = korvane::design::DescribeDesign(geometry, text, "f.iv", sink);
    ASSERT_TRUE(description) << korvane::FirstMessageLine(sink);
    EXPECT_EQ(description->find("mirror = true") != std::string::npos, symmetric) << *description;
    // Named dimensions: the half and the centre when mirrored (w0..w2, l0..l1), else every one.
    EXPECT_NE(description->find(symmetric ? "\nw2 = \"7.750000 mm\"" : "\nw4 = \"11.600000 mm\""), std::string::npos)
        << *description;
    // w3 mirrors w1 (both 8.25 mm), so it is named only in the unsymmetric design. The leading
    // newline ties the match to a key at the start of a line.
    EXPECT_EQ(description->find("\nw3 = ") == std::string::npos, symmetric) << *description;
    EXPECT_NE(description->find("\nfeed = \"20.123456 mm\""), std::string::npos);
    const std::optional<korvane::CompiledDescription> compiled = korvane::CompileDescription(*description, "f", sink);
    ASSERT_TRUE(compiled) << korvane::FirstMessageLine(sink);
    EXPECT_EQ(compiled->structureText, text);
  }
  // An .iv ending is replaced, while another ending such as .txt is kept and the suffix added
  // after it.
  EXPECT_EQ(korvane::design::DescriptionPathBeside("out/f.iv"), "out/f.kvs.toml");
  EXPECT_EQ(korvane::design::DescriptionPathBeside("f.txt"), "f.txt.kvs.toml");
}

}  // namespace
