#include "analysis/frequency_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"
#include "model/structure.h"
#include "structure_file_builder.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::OffsetFilter;
using testing_support::StructureFileText;
using testing_support::StructureValues;

double Norm(Complex z) { return z.re * z.re + z.im * z.im; }

// A prepared structure with its characterisation and a workspace, from a description.
struct Analysis {
  std::optional<PreparedStructure> prepared;
  std::shared_ptr<const Characterisation> characterisation;

  explicit Analysis(StructureDescription structure) {
    CollectingMessageSink sink;
    prepared = PrepareStructure(std::move(structure), sink);
    if (prepared) characterisation = Characterise(*prepared, sink);
    EXPECT_TRUE(sink.messages.empty());
  }
  explicit Analysis(const StructureValues& values) : Analysis(Read(values)) {}

  // The structure as read; checked too unless told otherwise.
  static StructureDescription Read(const StructureValues& values, bool check = true) {
    CollectingMessageSink sink;
    StructureDescription structure;
    EXPECT_TRUE(ReadStructureText(StructureFileText(values), structure, sink));
    if (check) {
      EXPECT_TRUE(CheckStructureLimits(structure, sink));
    }
    return structure;
  }

  PointResult At(double frequency) {
    FrequencyWorkspace workspace(*prepared);
    return AnalysePoint(*prepared, *characterisation, frequency, workspace);
  }
};

TEST(FrequencyPoint, FundamentalTwoPortIsTheReportedOneForModeOneAndConservesPower) {
  Analysis analysis(OffsetFilter());
  ASSERT_TRUE(analysis.characterisation);
  for (double frequency : {9e9, 10e9, 11e9}) {
    const PointResult point = analysis.At(frequency);
    EXPECT_EQ(point.frequency, frequency);
    EXPECT_EQ(point.s11.re, point.reflection.re);
    EXPECT_EQ(point.s11.im, point.reflection.im);
    EXPECT_EQ(point.s21.re, point.transmission.re);
    EXPECT_EQ(point.s21.im, point.transmission.im);
    EXPECT_NEAR(Norm(point.s11) + Norm(point.s21), 1.0, 1e-12) << frequency;
    EXPECT_GT(point.inputPort.waveImpedance.re, 0.0);
    EXPECT_GT(point.outputPort.gamma.re, 0.0);
    EXPECT_EQ(point.zeroRowCount, 0);
  }
}

TEST(FrequencyPoint, FundamentalTwoPortDoesNotDependOnTheReportedMode) {
  StructureValues values = OffsetFilter();
  const PointResult fundamental = Analysis(values).At(10e9);
  values.outputMode = 2;
  const PointResult second = Analysis(values).At(10e9);
  EXPECT_EQ(second.s11.re, fundamental.s11.re);
  EXPECT_EQ(second.s11.im, fundamental.s11.im);
  EXPECT_EQ(second.s21.re, fundamental.s21.re);
  EXPECT_EQ(second.s21.im, fundamental.s21.im);
  // Mode 2 is cut off in the 22.86 mm guide at 10 GHz: its transmission is the floor.
  EXPECT_EQ(second.transmission.re, 1e-4);
  EXPECT_NE(second.reflection.re, fundamental.reflection.re);
}

// A plain guide of length L: S21 = exp(-j beta L), S11 = 0, with the propagation constant the
// point reports.
TEST(FrequencyPoint, PlainGuideTransmitsWithItsPhaseDelay) {
  StructureValues values;
  const double length = 25.0;
  values.sections = {{22.86, length}};
  values.expansion = 0.0;
  const PointResult point = Analysis(values).At(10e9);
  const double beta = point.inputPort.gamma.re;
  ASSERT_GT(beta, 0.0);
  const double angle = -beta * length * 1e-3;
  EXPECT_NEAR(point.s21.re, std::cos(angle), 1e-12);
  EXPECT_NEAR(point.s21.im, std::sin(angle), 1e-12);
  EXPECT_LT(std::sqrt(Norm(point.s11)), 1e-12);
  EXPECT_EQ(point.outputPort.gamma.re, beta);
}

// Nothing but the limit check depends on the capacities of the file format: counts beyond them
// analyse (here more modes, kernel elements and basis functions, and more discontinuities, than the
// check admits), with power conserved.
TEST(FrequencyPoint, CountsBeyondTheFileCapacitiesAnalyse) {
  StructureValues values;
  values.sections.clear();
  for (int i = 0; i < 16; ++i) {
    values.sections.push_back({22.86, 8.0});
    values.sections.push_back({9.0 + 0.1 * i, 2.0});
  }
  values.sections.push_back({22.86, 8.0});
  StructureDescription structure = Analysis::Read(values, false);
  ASSERT_EQ(structure.discontinuityCount, 32);
  CollectingMessageSink refused;
  EXPECT_FALSE(CheckStructureLimits(structure, refused));
  EXPECT_EQ(refused.messages, (std::vector<Message>{{"VELD Analysis", "Error"}}));
  structure.modeCount = 20;
  structure.basisCount = 50;
  structure.kernelCount = 640;
  Analysis analysis(structure);
  ASSERT_TRUE(analysis.characterisation);
  EXPECT_EQ(analysis.characterisation->staticMatrices.size(), 32u);
  EXPECT_EQ(analysis.characterisation->staticMatrices[0].rows(), 40);
  const PointResult point = analysis.At(10e9);
  EXPECT_NEAR(Norm(point.s11) + Norm(point.s21), 1.0, 1e-10);
}

}  // namespace
