/*
 * Checks how manufacturing errors are planned, drawn and applied to a waveguide structure. Each
 * test reads a nominal structure, turns error settings into a plan of dimensions, draws one error
 * per planned dimension for a sample number, and applies the errors to get the sample's geometry.
 * The order of the plan's dimensions is also the order of the drawn errors, so the tests index
 * both alike. Structures hold metres while sigmas and errors are in millimetres, hence the factors
 * of 1000.
 */
#include "tolerance/perturbation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "model/structure_writer.h"
#include "support/test_support.h"

namespace {

using korvane::StructureDescription;

using korvane::ApplyErrors;
using korvane::Dimension;
using korvane::DimensionKind;
using korvane::DrawErrors;
using korvane::ErrorSettings;
using korvane::PerturbationPlan;
using korvane::PlanPerturbations;
using testing::HasSubstr;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

StructureDescription Read(const std::string& path) {
  StructureDescription structure;
  korvane::CollectingMessageSink sink;
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
  // after a failed read the test goes on with whatever the structure holds.
  EXPECT_TRUE(ReadStructureFile(path, structure, sink));
  return structure;
}

StructureDescription Filter3() { return Read(std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv"); }

// Drops the planner's notes, for tests that do not look at them. A null vary leaves the dimensions
// unrestricted: every inner section, for each kind that has a sigma.
PerturbationPlan Plan(const StructureDescription& s, const ErrorSettings& settings,
                      const korvane::Vary* vary = nullptr) {
  std::vector<std::string> notes;
  return PlanPerturbations(s, settings, vary, notes);
}

ErrorSettings AllKinds(double sigma) {
  ErrorSettings settings;
  settings.seed = 99;
  settings.sigmaWidthMm = sigma;
  settings.sigmaLengthMm = sigma;
  settings.sigmaOffsetMm = sigma;
  return settings;
}

// Comparing bits tells +0 from -0, which == takes as equal, and leaves no room for rounding.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

void ExpectSameGeometry(const StructureDescription& a, const StructureDescription& b) {
  ASSERT_EQ(a.sectionWidth.size(), b.sectionWidth.size());
  ASSERT_EQ(a.offset.size(), b.offset.size());
  for (std::size_t i = 0; i < a.sectionWidth.size(); ++i) {
    EXPECT_EQ(Bits(a.sectionWidth[i]), Bits(b.sectionWidth[i])) << "width " << i;
    EXPECT_EQ(Bits(a.sectionLength[i]), Bits(b.sectionLength[i])) << "length " << i;
  }
  for (std::size_t i = 0; i < a.offset.size(); ++i) EXPECT_EQ(Bits(a.offset[i]), Bits(b.offset[i])) << "offset " << i;
}

bool Centred(const StructureDescription& s) {
  for (int d = 0; d < s.discontinuityCount; ++d) {
    // offset[d] is the step of the side wall from section d to section d + 1; on a common centre
    // line it is half the width difference, so going from 20 mm to 10 mm gives 5 mm. The
    // comparison is exact, so a sample passes only if its offsets round to the same doubles as
    // this formula.
    if (s.offset[d] != (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5) return false;
  }
  return true;
}

TEST(Perturbation, PlansSectionsOneToNMinusOneInOrder) {
  const StructureDescription s = Filter3();
  ErrorSettings settings;
  settings.sigmaWidthMm = 0.02;
  settings.sigmaOffsetMm = 0.01;
  const PerturbationPlan plan = Plan(s, settings);
  // Seven inner sections with two kinds each. The order goes section by section, width before
  // offset, so index 1 is offset 1 and index 13 is offset 7; the connecting guides 0 and 8 are
  // left out.
  ASSERT_EQ(plan.dimensions.size(), 14u);
  EXPECT_EQ(korvane::DimensionName(plan.dimensions[0]), "width 1");
  EXPECT_EQ(korvane::DimensionColumn(plan.dimensions[1]), "offset_1_mm");
  EXPECT_EQ(korvane::DimensionName(plan.dimensions[13]), "offset 7");
  EXPECT_TRUE(plan.AllModeNumbers());
  // With no offset sigma only widths are planned, and AllModeNumbers turns false.
  settings.sigmaOffsetMm.reset();
  EXPECT_FALSE(Plan(s, settings).AllModeNumbers());
}

TEST(Perturbation, VaryLimitsTheDimensionsAndNamesTheConnectingGuides) {
  const StructureDescription s = Filter3();
  korvane::Vary vary;
  vary.widths = {0, 3, 5};
  vary.lengths = {4};
  std::vector<std::string> notes;
  const PerturbationPlan plan = PlanPerturbations(s, AllKinds(0.02), &vary, notes);
  // Width 0 is dropped with a note and three dimensions remain, sorted by section and not by kind.
  // Offsets have a sigma here but are not listed in vary, so none is planned.
  ASSERT_EQ(plan.dimensions.size(), 3u);
  EXPECT_EQ(korvane::DimensionName(plan.dimensions[0]), "width 3");
  EXPECT_EQ(korvane::DimensionName(plan.dimensions[1]), "length 4");
  EXPECT_EQ(korvane::DimensionName(plan.dimensions[2]), "width 5");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_THAT(notes[0], HasSubstr("section 0, a connecting guide"));
}

TEST(Perturbation, EachSampleRegeneratesAloneAndWithinItsReach) {
  const StructureDescription s = Filter3();
  const PerturbationPlan plan = Plan(s, AllKinds(0.02));
  const std::vector<double> seventh = DrawErrors(plan, 7);
  // Draws other samples in between and discards them: if any generator state were carried from
  // call to call, sample 7 would come out differently below.
  for (int k = 1; k <= 20; ++k) DrawErrors(plan, static_cast<std::uint64_t>(k));
  EXPECT_EQ(DrawErrors(plan, 7), seventh);
  EXPECT_NE(DrawErrors(plan, 8), seventh);
  // Normal errors are cut at 3 sigma, 3 * 0.02 = 0.06 mm; the small term allows for rounding in
  // the product.
  for (const double e : seventh) EXPECT_LE(std::fabs(e), 0.06 + 1e-15);

  // An error depends on its dimension alone: leaving others out does not change it.
  korvane::Vary vary;
  vary.lengths = {4};
  const PerturbationPlan one = Plan(s, AllKinds(0.02), &vary);
  // The full plan has width, length and offset for each section, so section 4 starts at index 3 *
  // 3 = 9 and its length is at 10. In the restricted plan the same length is at index 0.
  EXPECT_EQ(DrawErrors(one, 7)[0], seventh[3 * 3 + 1]);

  ErrorSettings uniform = AllKinds(0.05);
  uniform.uniform = true;
  for (int k = 1; k <= 50; ++k) {
    // For uniform errors the sigma field is the half-width of the interval itself, not a third of
    // the reach, and the ends are excluded.
    for (const double e : DrawErrors(Plan(s, uniform), static_cast<std::uint64_t>(k))) EXPECT_LT(std::fabs(e), 0.05);
  }
}

TEST(Perturbation, ASampleReadsBackFromItsFileExactly) {
  TemporaryFolder folder;
  const std::vector<std::string> files = {std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv",
                                          TestDataPath("golden/asym_offset_irises.iv")};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const StructureDescription nominal = Read(file);
    // Three settings: all kinds, all kinds with zero errors, and widths alone, where lengths and
    // offsets have no sigma at all.
    for (const ErrorSettings& settings : {AllKinds(0.02), AllKinds(0.0), [] {
                                            ErrorSettings widths;
                                            widths.sigmaWidthMm = 0.03;
                                            return widths;
                                          }()}) {
      const PerturbationPlan plan = Plan(nominal, settings);
      for (int k = 1; k <= 5; ++k) {
        const StructureDescription sample = ApplyErrors(nominal, plan, DrawErrors(plan, static_cast<std::uint64_t>(k)));
        const std::string path = folder.File("sample.iv");
        WriteWholeFile(path, StructureFileText(sample, {"sample", "", ""}));
        // The comparison is by bits, so ApplyErrors must give values that survive the trip through
        // the file's decimal text; one that came back a single unit in the last place away would
        // fail.
        ExpectSameGeometry(sample, Read(path));
      }
    }
  }
}

TEST(Perturbation, WidthErrorsKeepCentresAndPositionErrorsMoveThem) {
  const StructureDescription nominal = Filter3();
  ErrorSettings widths;
  widths.seed = 5;
  widths.sigmaWidthMm = 0.02;
  widths.sigmaLengthMm = 0.02;
  const PerturbationPlan plan = Plan(nominal, widths);
  const std::vector<double> errors = DrawErrors(plan, 3);
  const StructureDescription sample = ApplyErrors(nominal, plan, errors);
  EXPECT_TRUE(Centred(sample));  // a centred file stays centred: offsets follow the widths
  // The connecting guides at both ends, sections 0 and 8, keep their dimensions whatever is drawn.
  EXPECT_EQ(sample.sectionWidth[0], nominal.sectionWidth[0]);
  EXPECT_EQ(sample.sectionWidth[8], nominal.sectionWidth[8]);
  EXPECT_EQ(sample.sectionLength[8], nominal.sectionLength[8]);
  // The plan holds width 1 then length 1, so errors[0] and errors[1] belong to section 1,
  // nominally 13.335 mm wide and 2 mm long. An error of 0.01 mm gives a width of 13.345 mm.
  EXPECT_NEAR(sample.sectionWidth[1] * 1000.0, 13.335 + errors[0], 1e-12);
  EXPECT_NEAR(sample.sectionLength[1] * 1000.0, 2.0 + errors[1], 1e-12);

  // A position error of section 2 shifts its walls: offset 1 grows by it, offset 2 shrinks by it.
  ErrorSettings position;
  position.sigmaOffsetMm = 0.01;
  korvane::Vary vary;
  // This 2 is a section number, while offset[] is indexed by the step between sections: section 2
  // lies between offset[1] and offset[2]. The opposite changes cancel, so the sections after it
  // stay where they were.
  vary.offsets = {2};
  const PerturbationPlan moved = Plan(nominal, position, &vary);
  const std::vector<double> shift = DrawErrors(moved, 1);
  const StructureDescription asymmetric = ApplyErrors(nominal, moved, shift);
  EXPECT_FALSE(Centred(asymmetric));
  EXPECT_NEAR((asymmetric.offset[1] - nominal.offset[1]) * 1000.0, shift[0], 1e-12);
  EXPECT_NEAR((asymmetric.offset[2] - nominal.offset[2]) * 1000.0, -shift[0], 1e-12);
  EXPECT_EQ(asymmetric.offset[0], nominal.offset[0]);
  EXPECT_EQ(asymmetric.offset[3], nominal.offset[3]);
}

TEST(Perturbation, ExplicitOffsetsKeepTheCentresOfWiderAndNarrowerSections) {
  const StructureDescription nominal = Read(TestDataPath("golden/asym_offset_irises.iv"));
  ErrorSettings widths;
  widths.sigmaWidthMm = 0.05;
  const PerturbationPlan plan = Plan(nominal, widths);
  const std::vector<double> errors = DrawErrors(plan, 11);
  const StructureDescription sample = ApplyErrors(nominal, plan, errors);
  // Centre of section i relative to section 0's left wall: sum of offsets before it plus half its width.
  double nominalWall = 0.0, sampleWall = 0.0;
  // Covers the inner sections only. A section that grows from 10 to 10.2 mm must have its wall
  // moved back by 0.1 mm for wall plus half width to stay the same.
  for (int i = 1; i < nominal.discontinuityCount; ++i) {
    nominalWall += nominal.offset[i - 1];
    sampleWall += sample.offset[i - 1];
    EXPECT_NEAR(sampleWall + sample.sectionWidth[i] / 2, nominalWall + nominal.sectionWidth[i] / 2, 1e-15) << i;
  }
}

TEST(Perturbation, SigmaZeroGivesTheNominalStructure) {
  const StructureDescription nominal = Filter3();
  const PerturbationPlan plan = Plan(nominal, AllKinds(0.0));
  const std::vector<double> errors = DrawErrors(plan, 1);
  for (const double e : errors) EXPECT_EQ(Bits(e), Bits(0.0));  // +0, never -0
  ExpectSameGeometry(ApplyErrors(nominal, plan, errors), nominal);
}

TEST(Perturbation, RangesThatCouldLeaveTheWorkingRangeAreRefused) {
  const StructureDescription nominal = Filter3();
  ErrorSettings large;
  large.sigmaLengthMm = 0.7;  // 2.1 mm at 3 sigma against irises 2 mm long
  std::vector<std::string> problems = korvane::CheckPerturbationRanges(nominal, Plan(nominal, large));
  // The smallest possible length is 2 - 3 * 0.7 = -0.1 mm. With uniform errors the reach is 0.7
  // mm, which leaves 1.3 mm and is accepted.
  ASSERT_FALSE(problems.empty());
  EXPECT_THAT(problems[0], HasSubstr("--sigma-length 0.7: the length of section 1 (2 mm) could fall to -0.1 mm at "
                                     "3 sigma"));
  large.uniform = true;  // +- 0.7 mm: fine
  EXPECT_TRUE(korvane::CheckPerturbationRanges(nominal, Plan(nominal, large)).empty());
  ErrorSettings negative;
  negative.sigmaWidthMm = -0.01;
  problems = korvane::CheckPerturbationRanges(nominal, Plan(nominal, negative));
  // A bad sigma is reported once, not once for each of the seven widths it would apply to.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_THAT(problems[0], HasSubstr("--sigma-width -0.01: the value must be a finite length (mm) not below 0"));
}

}  // namespace
