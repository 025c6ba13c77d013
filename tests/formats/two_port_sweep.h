#pragma once

#include <optional>
#include <string>
#include <vector>

#include <memory>

#include "analysis/characterisation.h"
#include "analysis/frequency_point.h"
#include "analysis/two_port_response.h"
#include "model/structure.h"

namespace testing_support {

// The sweep of a structure file analysed for the full 2-port through the library, as a caller
// without the command line runs it.
struct TwoPortSweep {
  std::optional<korvane::PreparedStructure> prepared;
  std::shared_ptr<const korvane::Characterisation> characterisation;
  std::vector<korvane::PointResult> points;
  // The sweep as the response of a structure from origin (korvane::StructureFileOrigin of a file).
  korvane::TwoPortResponse Response(const std::string& origin) const;
};

// Analyses the structure file at path (a test fails on any message).
TwoPortSweep SweepTwoPort(const std::string& path);

// The numbers of a Touchstone file of a 2-port as read back: per data line the frequency (GHz) and
// the eight parts of S11 S21 S12 S22, per "! Gamma" and "! Port Impedance" line their four numbers.
struct TouchstoneNumbers {
  std::vector<std::string> frequencyTexts;
  std::vector<std::vector<double>> data;
  std::vector<std::vector<double>> gamma;
  std::vector<std::vector<double>> impedance;
};

TouchstoneNumbers ParseTouchstoneNumbers(const std::string& text);

// The lines of text without their line breaks (LF).
std::vector<std::string> Lines(const std::string& text);

}  // namespace testing_support
