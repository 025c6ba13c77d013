#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A structure file written from its values, for tests that vary one thing at a time.
struct StructureValues {
  int basisCount = 12;
  int kernelCount = 120;
  int modeCount = 6;
  int portOrder = 1;
  double guideHeight = 10.16;
  struct Section {
    double width;
    double length;
  };
  std::vector<Section> sections{{22.86, 10.0}, {10.0, 2.0}, {22.86, 10.0}};
  int cascadeCount = -1;  // -1: every discontinuity
  // Offset lines as (code, value); empty: one line "0 0 0" (all centred).
  struct OffsetLine {
    int code;
    double value;
  };
  std::vector<OffsetLine> offsets;
  double startGHz = 9.0;
  double stopGHz = 11.0;
  int intervalCount = 4;
  int outputMode = 1;
  double conductivity = 0.0;
  double temperature = 25.0;
  double expansion = 17.0;
  double pressure = 760.0;
  double humidity = 0.0;
};

// The text of a structure file with the values of values, one value per line with its label line.
std::string StructureFileText(const StructureValues& values);

// A two-iris filter with off-centre irises, so that the even modes couple.
StructureValues OffsetFilter();

}  // namespace testing_support
