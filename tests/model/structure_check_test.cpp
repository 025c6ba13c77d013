/*
 * Exercises the two steps a structure goes through after reading. CheckStructureLimits applies
 * first the size limits and then the consistency tests, and reports the first failure alone.
 * PrepareStructure scales the dimensions for temperature, reverses the structure for port order 2
 * and derives the permittivity of the air, or refuses when a derived value is out of range. Each
 * case changes a fresh copy of one valid structure, so its outcome depends on that change alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/structure.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::MessageRecorder;
using testing_support::ShownMessage;

// A consistent structure as read (SI units), every section of the arrays with a positive width.
StructureDescription ValidStructure() {
  StructureDescription s;
  // With N = 3 discontinuities the sections in use are 0 to 3 and the offsets in use are 0 to 2;
  // discontinuity d lies between sections d and d + 1.
  s.basisCount = 12;
  s.kernelCount = 200;
  s.modeCount = 4;
  s.discontinuityCount = 3;
  s.cascadeCount = 3;
  s.portOrder = 1;
  s.guideHeight = 10.16e-3;
  // More sections than the counts use: entries beyond them must not matter.
  s.sectionWidth.assign(30, 20e-3);
  s.sectionLength.assign(30, 5e-3);
  s.offset.assign(30, 0.0);
  s.startFrequency = 9e9;
  s.stopFrequency = 11e9;
  s.intervalCount = 2;
  s.outputMode = 1;
  s.conductivity = 5.8;
  // At 25 degrees the thermal factor is 1 and port order 1 does not reverse, so preparation leaves
  // all dimensions as they are unless a test changes one of these two.
  s.temperature = 25.0;
  s.expansionCoefficient = 17.0;
  s.pressure = 760.0;
  s.relativeHumidity = 50.0;
  return s;
}

struct CheckOutcome {
  bool ok;
  std::vector<ShownMessage> messages;
};

// Runs the check on the valid structure after one change and returns the result together with
// every message shown, so a test can also see that nothing was reported on success.
CheckOutcome Check(const std::function<void(StructureDescription&)>& change) {
  StructureDescription s = ValidStructure();
  change(s);
  MessageRecorder recorder;
  const bool ok = CheckStructureLimits(s, recorder);
  return {ok, recorder.messages()};
}

// Prepares s and replaces it by the prepared description; false after a message to sink.
bool Prepare(StructureDescription& s, MessageSink& sink) {
  // An empty optional means that preparation refused the structure; s is assigned only after
  // success.
  const std::optional<PreparedStructure> prepared = PrepareStructure(s, sink);
  if (!prepared) return false;
  s = prepared->structure();
  return true;
}

// For tests that expect no complaint: any message fails the test, even when preparation succeeds.
bool Prepare(StructureDescription& s) {
  CollectingMessageSink sink;
  const bool ok = Prepare(s, sink);
  EXPECT_TRUE(sink.messages.empty());
  return ok;
}

// The highest accepted counts are 44 basis functions, 17 modes, 599 kernel elements and 28
// discontinuities. Each is tried at its limit and one above it.
TEST(StructureLimits, EachLimitAtAndBelowItsBound) {
  struct Case {
    const char* name;
    std::function<void(StructureDescription&)> change;
    bool ok;
  };
  const Case cases[] = {
      {"basis 44", [](StructureDescription& s) { s.basisCount = 44; }, true},
      {"basis 45", [](StructureDescription& s) { s.basisCount = 45; }, false},
      {"modes 17", [](StructureDescription& s) { s.modeCount = 17; }, true},
      {"modes 18", [](StructureDescription& s) { s.modeCount = 18; }, false},
      {"kernel 599", [](StructureDescription& s) { s.kernelCount = 599; }, true},
      {"kernel 600", [](StructureDescription& s) { s.kernelCount = 600; }, false},
      {"N 28", [](StructureDescription& s) { s.discontinuityCount = 28; }, true},
      {"N 29", [](StructureDescription& s) { s.discontinuityCount = 29; }, false},
      {"basis 45 and modes 18",
       [](StructureDescription& s) {
         s.basisCount = 45;
         s.modeCount = 18;
       },
       false},
      // The limits come before the consistency tests.
      {"modes 0 and N 29",
       [](StructureDescription& s) {
         s.modeCount = 0;
         s.discontinuityCount = 29;
       },
       false},
  };
  for (const Case& c : cases) {
    const CheckOutcome outcome = Check(c.change);
    EXPECT_EQ(outcome.ok, c.ok) << c.name;
    if (c.ok) {
      EXPECT_TRUE(outcome.messages.empty()) << c.name;
    } else {
      // Every limit gives this same single message without naming the count, and two counts over
      // their limits at once still give only one.
      EXPECT_EQ(outcome.messages, (std::vector<ShownMessage>{{"VELD Analysis", "Error"}})) << c.name;
    }
  }
}

// Covers the tests that follow the size limits. Each message names the quantity, its value and the
// range it must lie in.
TEST(StructureLimits, ConsistencyErrorsInTheirOrder) {
  struct Case {
    std::function<void(StructureDescription&)> change;
    std::string message;  // empty: accepted
  };
  // The structure holds metres and hertz while the messages show millimetres and gigahertz, so
  // -12.5 * 0.001 has to appear as -12.5 mm. The product 1e300 * 1e9 overflows to infinity, which
  // is how the non-finite frequency is made.
  const Case cases[] = {
      {[](StructureDescription& s) { s.modeCount = 0; }, "number of modes = 0 (must be at least 1)"},
      {[](StructureDescription& s) { s.basisCount = -2; }, "number of basis functions = -2 (must be at least 1)"},
      {[](StructureDescription& s) { s.kernelCount = 0; }, "number of kernel elements = 0 (must be at least 1)"},
      {[](StructureDescription& s) { s.kernelCount = 3; },
       "number of kernel elements = 3 (must be at least the number of modes, 4)"},
      {[](StructureDescription& s) { s.kernelCount = 11; },
       "number of kernel elements = 11 (must be at least the number of basis functions, 12)"},
      {[](StructureDescription& s) { s.cascadeCount = -1; },
       "number of cascaded discontinuities = -1 (must be from 0 to the number of discontinuities, 3)"},
      {[](StructureDescription& s) { s.cascadeCount = 4; },
       "number of cascaded discontinuities = 4 (must be from 0 to the number of discontinuities, 3)"},
      {[](StructureDescription& s) { s.outputMode = 0; }, "output mode = 0 (must be from 1 to the number of modes, 4)"},
      {[](StructureDescription& s) { s.outputMode = 5; }, "output mode = 5 (must be from 1 to the number of modes, 4)"},
      {[](StructureDescription& s) { s.sectionWidth[3] = 0.0; }, "width of section 3 = 0 mm (must be positive)"},
      {[](StructureDescription& s) { s.sectionWidth[0] = -12.5 * 0.001; },
       "width of section 0 = -12.5 mm (must be positive)"},
      {[](StructureDescription& s) { s.sectionLength[2] = -1.0 * 0.001; },
       "length of section 2 = -1 mm (must not be negative)"},
      {[](StructureDescription& s) { s.startFrequency = 0.0; },
       "start frequency = 0 GHz (must be positive and finite)"},
      {[](StructureDescription& s) { s.stopFrequency = -1e9; },
       "stop frequency = -1 GHz (must be positive and finite)"},
      {[](StructureDescription& s) { s.startFrequency = 1e300 * 1e9; },
       "start frequency = inf GHz (must be positive and finite)"},
      // The first failure alone is reported: widths before lengths, and the earlier tests first.
      {[](StructureDescription& s) {
         s.sectionLength[0] = -1e-3;
         s.sectionWidth[3] = 0.0;
       },
       "width of section 3 = 0 mm (must be positive)"},
      {[](StructureDescription& s) {
         // Both values are invalid, and the output mode is tested before the frequencies.
         s.outputMode = 9;
         s.stopFrequency = 0.0;
       },
       "output mode = 9 (must be from 1 to the number of modes, 4)"},
      // Accepted: zero lengths, Nc = 0 or N, a negative interval count, lossless walls, and
      // values beyond section N that are not used.
      {[](StructureDescription& s) {
         s.sectionLength[0] = 0.0;
         s.sectionLength[1] = 0.0;
         s.cascadeCount = 0;
         s.intervalCount = -5;
         s.conductivity = 0.0;
         // A negative guide height is accepted here as well.
         s.guideHeight = -1.0;
         s.sectionWidth[4] = 0.0;
         // The output mode counts from 1, so with 4 modes the value 4 is the last one accepted.
         s.outputMode = 4;
       },
       ""},
  };
  for (const Case& c : cases) {
    const CheckOutcome outcome = Check(c.change);
    EXPECT_EQ(outcome.ok, c.message.empty()) << c.message;
    if (c.message.empty()) {
      EXPECT_TRUE(outcome.messages.empty());
    } else {
      EXPECT_EQ(outcome.messages,
                (std::vector<ShownMessage>{{"Inconsistent structure data:\n" + c.message, "VELD Analysis"}}));
    }
  }
}

// The factor is 1 + (temperature - 25) * coefficient * 1e-6. For 35 degrees and 17 this gives 1 +
// 10 * 17e-6 = 1.00017; at 25 degrees it is 1 whatever the coefficient.
TEST(StructurePreparation, ThermalFactor) {
  struct Case {
    double temperature;
    double coefficient;
    double factor;
  };
  const Case cases[] = {
      {25.0, 17.0, 1.0},
      {25.0, 1e6, 1.0},
      {35.0, 17.0, 1.00017},
      {-15.0, 23.0, 1.0 - 40.0 * 23e-6},
  };
  for (const Case& c : cases) {
    StructureDescription s = ValidStructure();
    s.temperature = c.temperature;
    s.expansionCoefficient = c.coefficient;
    s.offset[0] = 1e-3;
    s.offset[2] = -2e-3;
    s.offset[3] = 7e-3;  // beyond discontinuity N - 1: untouched
    ASSERT_TRUE(Prepare(s));
    EXPECT_NEAR(s.thermalFactor, c.factor, 1e-15) << c.temperature;
    // These comparisons are exact: each dimension must be the stored value times the very factor
    // that is reported, with no further rounding step.
    EXPECT_EQ(s.sectionWidth[3], 20e-3 * s.thermalFactor);
    EXPECT_EQ(s.sectionLength[0], 5e-3 * s.thermalFactor);
    EXPECT_EQ(s.offset[0], 1e-3 * s.thermalFactor);
    EXPECT_EQ(s.offset[2], -2e-3 * s.thermalFactor);
    EXPECT_EQ(s.offset[3], 7e-3);
    // Section 4 lies beyond N = 3 and keeps its width. The guide height is not scaled either,
    // although it is a dimension too.
    EXPECT_EQ(s.sectionWidth[4], 20e-3);
    EXPECT_EQ(s.guideHeight, 10.16e-3);
    // The section count is the number of cascaded discontinuities plus one, here 3 + 1.
    EXPECT_EQ(s.sectionCount, 4);
  }
}

// Seen from the other port, the sections come in the opposite order and each offset changes its
// sign: offsets 1, 2, 3 become -3, -2, -1.
TEST(StructurePreparation, ReversalFlipsTheOrderAndNegatesTheOffsets) {
  StructureDescription s = ValidStructure();
  s.portOrder = 2;
  // Fewer cascaded discontinuities than N = 3: the reversal must still cover all four sections and
  // not only the three in the cascade.
  s.cascadeCount = 2;
  const double widths[] = {20, 12, 10, 22};
  const double lengths[] = {5, 6, 7, 8};
  const double offsets[] = {1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    s.sectionWidth[i] = widths[i] * 0.001;
    s.sectionLength[i] = lengths[i] * 0.001;
  }
  for (int d = 0; d < 3; ++d) s.offset[d] = offsets[d] * 0.001;
  ASSERT_TRUE(Prepare(s));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.sectionWidth[i], widths[3 - i] * 0.001) << i;
    EXPECT_EQ(s.sectionLength[i], lengths[3 - i] * 0.001) << i;
  }
  for (int d = 0; d < 3; ++d) EXPECT_EQ(s.offset[d], -(offsets[2 - d] * 0.001)) << d;
  EXPECT_EQ(s.sectionCount, 3);

  // Any other port order keeps the order of the file.
  s.portOrder = 1;
  // This prepares the already reversed structure again. Section 0 therefore has the 22 mm that
  // stood last at first, and a second reversal would bring back the 20 mm.
  ASSERT_TRUE(Prepare(s));
  EXPECT_EQ(s.sectionWidth[0], 22 * 0.001);
  EXPECT_EQ(s.offset[0], -3 * 0.001);
}

TEST(StructurePreparation, PermittivityOfHumidAir) {
  struct Case {
    double temperature;
    double pressure;
    double humidity;
    double permittivity;
  };
  // The second row differs from the first only in humidity, which raises the permittivity. The
  // last two have neither pressure nor humidity, and there the temperature must not matter.
  const Case cases[] = {
      {25.0, 760.0, 0.0, 1.0005267286287924},
      {25.0, 760.0, 50.0, 1.0006602607232922},
      {25.0, 0.0, 0.0, 1.0},
      {-40.0, 0.0, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    StructureDescription s = ValidStructure();
    s.temperature = c.temperature;
    s.pressure = c.pressure;
    s.relativeHumidity = c.humidity;
    ASSERT_TRUE(Prepare(s));
    if (c.permittivity == 1.0) {
      // With no air and no vapour nothing may be added to 1, so this must be exact; the other rows
      // allow a relative error of 1e-12.
      EXPECT_EQ(s.fillingPermittivity, 1.0);
    } else {
      EXPECT_NEAR(s.fillingPermittivity, c.permittivity, 1e-12 * c.permittivity) << c.humidity;
    }
  }
}

// The inputs are not refused for their own size but for what follows from them: the thermal factor
// and the permittivity must each lie from 0.5 to 2.
TEST(StructurePreparation, UnusableDerivedValues) {
  struct Case {
    double temperature;
    double coefficient;
    double humidity;
    std::string message;
  };
  // The first three factors are 1 - 1000025 * 17e-6 = -16.000425, 1 - 1 * 1 = 0 and 1 + 150 * 0.01
  // = 2.5. The last row has a coefficient of 0, hence a factor of 1, so that only the permittivity
  // can fail.
  const Case cases[] = {
      {-1000000.0, 17.0, 0.0,
       "temperature = -1000000 and thermal expansion coefficient = 17 give a thermal factor of -16.000425 (must be "
       "from 0.5 to 2)"},
      {26.0, -1e6, 0.0,
       "temperature = 26 and thermal expansion coefficient = -1000000 give a thermal factor of 0 (must be from 0.5 "
       "to 2)"},
      {175.0, 10000.0, 0.0,
       "temperature = 175 and thermal expansion coefficient = 10000 give a thermal factor of 2.5 (must be from 0.5 to "
       "2)"},
      {-228.0, 0.0, 50.0,
       "temperature = -228, air pressure = 760 and relative humidity = 50 give a permittivity of the air of 0 (must "
       "be from 0.5 to 2)"},
  };
  for (const Case& c : cases) {
    StructureDescription s = ValidStructure();
    s.temperature = c.temperature;
    s.expansionCoefficient = c.coefficient;
    s.relativeHumidity = c.humidity;
    MessageRecorder recorder;
    EXPECT_FALSE(Prepare(s, recorder));
    EXPECT_EQ(recorder.messages(),
              (std::vector<ShownMessage>{{"Inconsistent structure data:\n" + c.message, "VELD Analysis"}}));
  }
}

}  // namespace
