// Machining errors of a description's named parameters: one error of a shared dimension moves every
// section that uses it, so a mirrored filter stays symmetric; per-section errors do not.
#include "goals/named_parameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "tolerance/perturbation.h"
#include "support/test_support.h"

namespace {

using korvane::ApplyErrors;
using korvane::DimensionKind;
using korvane::DrawErrors;
using korvane::ErrorSettings;
using korvane::ParameterSource;
using korvane::PerturbationPlan;
using korvane::StructureDescription;
using testing_support::ReadWholeFile;
using testing_support::TestDataPath;

// The mirrored three-cavity filter: sections 1 and 7 are w1, 3 and 5 are w2, 2 and 6 are l1.
struct Mirrored {
  std::shared_ptr<const ParameterSource> source;
  StructureDescription nominal;

  // EXPECT_TRUE, since GoogleTest's fatal assertions return from the function and cannot be used
  // in a constructor. The file is read twice: as the source that knows the parameter names, and as
  // plain section dimensions.
  Mirrored() {
    const std::string path = TestDataPath("named/filter3_mirrored.kvs.toml");
    korvane::CollectingMessageSink sink;
    source = std::make_shared<const ParameterSource>(*korvane::ReadParameterSource(path, sink));
    EXPECT_TRUE(ReadStructureFile(path, nominal, sink));
  }

  // Plans the section errors first, then appends one dimension per entry of sigmas (parameter
  // name, sigma in mm). The map sorts its keys, and the tests rely on w1 coming before w2. Default
  // settings give no section dimensions, so two sigmas give two dimensions.
  PerturbationPlan Named(const std::map<std::string, double>& sigmas, ErrorSettings settings = {}) const {
    std::vector<std::string> notes;
    PerturbationPlan plan = korvane::PlanPerturbations(nominal, settings, nullptr, notes);
    EXPECT_EQ(korvane::AddNamedDimensions(plan, nominal, source, sigmas), "");
    return plan;
  }
};

// Independent width errors for the listed sections alone; the null vary that Named passes
// restricts nothing.
PerturbationPlan PerSection(const StructureDescription& nominal, const std::vector<int>& widths) {
  ErrorSettings settings;
  settings.sigmaWidthMm = 0.02;
  korvane::Vary vary;
  vary.widths = widths;
  std::vector<std::string> notes;
  return korvane::PlanPerturbations(nominal, settings, &vary, notes);
}

// Spread (mm) over samples of the difference of two sections' widths.
double PairSpread(const StructureDescription& nominal, const PerturbationPlan& plan, int a, int b) {
  double sum = 0.0, squares = 0.0;
  const int samples = 200;
  for (int k = 1; k <= samples; ++k) {
    const StructureDescription s = ApplyErrors(nominal, plan, DrawErrors(plan, static_cast<std::uint64_t>(k)));
    // Widths are in metres, so 1e3 gives mm, the unit of the sigmas.
    const double d = (s.sectionWidth[a] - s.sectionWidth[b]) * 1e3;
    sum += d;
    squares += d * d;
  }
  // Root of the mean square minus the squared mean. When d is 0 in each sample this is exactly 0,
  // which lets the caller use EXPECT_EQ.
  return std::sqrt(squares / samples - (sum / samples) * (sum / samples));
}

TEST(NamedParameters, SharedErrorsKeepMirrorPairsEqualWherePerSectionErrorsDoNot) {
  const Mirrored f;
  const PerturbationPlan named = f.Named({{"w1", 0.02}, {"w2", 0.02}});
  ASSERT_EQ(named.dimensions.size(), 2u);
  EXPECT_EQ(named.dimensions[0].kind, DimensionKind::kWidth);
  EXPECT_EQ(korvane::DimensionColumn(named.dimensions[0]), "w1_mm");
  EXPECT_EQ(korvane::DimensionName(named.dimensions[1]), "parameter w2");
  const PerturbationPlan perSection = PerSection(f.nominal, {1, 3, 5, 7});
  for (const auto& [a, b] : {std::pair{1, 7}, std::pair{3, 5}}) {
    EXPECT_EQ(PairSpread(f.nominal, named, a, b), 0.0) << a << " " << b;
    // Independent errors of 0.02 mm spread by about 0.028 mm, so the bound of 0.02 leaves room for
    // the scatter of 200 samples.
    EXPECT_GT(PairSpread(f.nominal, perSection, a, b), 0.02) << a << " " << b;  // about sqrt(2) sigma
  }
  // The shared error moves both sections of a pair, by the error drawn for the parameter.
  const std::vector<double> errors = DrawErrors(named, 5);
  const StructureDescription sample = ApplyErrors(f.nominal, named, errors);
  for (const int section : {1, 7}) {
    EXPECT_NEAR(sample.sectionWidth[section] * 1e3, 13.335 + errors[0], 1e-12) << section;
  }
  // Section 0 uses neither parameter, so it must keep its nominal width exactly.
  EXPECT_EQ(sample.sectionWidth[0], f.nominal.sectionWidth[0]);
}

TEST(NamedParameters, ASharedLengthMovesEveryIrisAndSectionDrawsStayAsTheyWere) {
  const Mirrored f;
  ErrorSettings settings;
  settings.sigmaWidthMm = 0.02;
  PerturbationPlan both = f.Named({{"t", 0.01}}, settings);
  const PerturbationPlan sections = PerSection(f.nominal, {1, 2, 3, 4, 5, 6, 7});
  // The null vary gives the seven section widths, and t follows them as the last dimension, which
  // back() relies on below.
  ASSERT_EQ(both.dimensions.size(), sections.dimensions.size() + 1);
  EXPECT_EQ(both.dimensions.back().kind, DimensionKind::kLength);
  for (std::uint64_t k = 1; k <= 5; ++k) {
    const std::vector<double> a = DrawErrors(both, k), b = DrawErrors(sections, k);
    // Both plans keep the default seed, so their draws are comparable. Without the last error,
    // that of t, the rest must match exactly: adding a named parameter may not shift the section
    // draws.
    EXPECT_EQ(std::vector<double>(a.begin(), a.end() - 1), b) << k;
    const StructureDescription s = ApplyErrors(f.nominal, both, a);
    for (const int iris : {1, 3, 5, 7}) EXPECT_NEAR(s.sectionLength[iris] * 1e3, 2.0 + a.back(), 1e-12) << iris;
    // Section 2 is a cavity of length l1, so t must not touch it.
    EXPECT_EQ(s.sectionLength[2], f.nominal.sectionLength[2]);
  }
}

TEST(NamedParameters, NamesAreCheckedAgainstTheDescriptionAndRangesInIt) {
  const Mirrored f;
  struct Case {
    std::string name;
    bool structureFile;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"w1", true, "'w1' of [vary] names a parameter, but f.iv names none (only a structure description"},
      {"w9", false, "'w9' of [vary] is no parameter of"},
      {"count", false, "'count' of [vary]: the parameter is a plain number, not a length"},
      {"w2", false, ""},
  };
  for (const Case& c : cases) {
    korvane::Vary vary;
    vary.parameters.push_back({c.name, 12, 0.1, std::nullopt});
    // A null source stands for a plain structure file, which has no parameters to name.
    const auto problems = korvane::CheckNamedParameters(vary, c.structureFile ? nullptr : f.source.get(), "f.iv", "g.toml");
    if (c.message.empty()) {
      EXPECT_TRUE(problems.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].line, 12);
    EXPECT_NE(problems[0].text.find(c.message), std::string::npos) << problems[0].text;
  }
  // w2 = 9.525 mm cannot take 3 sigma of 4 mm.
  const std::vector<std::string> ranges = korvane::CheckPerturbationRanges(f.nominal, f.Named({{"w2", 4.0}}));
  // Three sigma is 12 mm, so the width could reach 9.525 - 12 = -2.475 mm. Sections 3 and 5 both
  // use w2, yet one problem is expected, naming section 3.
  ASSERT_EQ(ranges.size(), 1u);
  EXPECT_NE(ranges[0].find("parameter w2: the width of section 3 (9.525 mm) could fall to"), std::string::npos)
      << ranges[0];
}

}  // namespace
