#include "design/standard_guides.h"

#include <cctype>
#include <charconv>
#include <string>

#include "base/number_text.h"

namespace korvane::design {

namespace {

// Inner dimensions of the EIA standard guides, given in inches by the standard and converted here
// at 25.4 mm per inch (so WR-90, 0.900 x 0.400 in, is 22.86 x 10.16 mm).
constexpr double kMmPerInch = 25.4;
constexpr GuideSize Inches(double a, double b) { return {a * kMmPerInch, b * kMmPerInch}; }

// Reads a whole positive finite decimal number; false for anything else.
bool ReadPositive(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end && value > 0.0 && value < 1e6;
}

}  // namespace

const std::vector<StandardGuide>& StandardGuides() {
  static const std::vector<StandardGuide> guides = {
      {"WR-28", Inches(0.280, 0.140)},  {"WR-34", Inches(0.340, 0.170)},  {"WR-42", Inches(0.420, 0.170)},
      {"WR-51", Inches(0.510, 0.255)},  {"WR-62", Inches(0.622, 0.311)},  {"WR-75", Inches(0.750, 0.375)},
      {"WR-90", Inches(0.900, 0.400)},  {"WR-112", Inches(1.122, 0.497)}, {"WR-137", Inches(1.372, 0.622)},
      {"WR-159", Inches(1.590, 0.795)}, {"WR-187", Inches(1.872, 0.872)}, {"WR-229", Inches(2.290, 1.145)},
      {"WR-284", Inches(2.840, 1.340)}, {"WR-340", Inches(3.400, 1.700)}, {"WR-430", Inches(4.300, 2.150)},
      {"WR-510", Inches(5.100, 2.550)}, {"WR-650", Inches(6.500, 3.250)},
  };
  return guides;
}

std::optional<GuideSize> FindStandardGuide(std::string_view name) {
  // Compare without case and without the dash: "WR-90", "wr90" and "WR90" are one guide.
  auto normalise = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c != '-') out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
  };
  const std::string wanted = normalise(name);
  for (const StandardGuide& guide : StandardGuides()) {
    if (normalise(guide.name) == wanted) return guide.size;
  }
  return std::nullopt;
}

std::optional<GuideSize> ParseGuide(std::string_view text, std::string& error) {
  if (std::optional<GuideSize> standard = FindStandardGuide(text)) return standard;
  const std::size_t cross = text.find_first_of("xX");
  GuideSize size;
  if (cross != std::string_view::npos && ReadPositive(text.substr(0, cross), size.widthMm) &&
      ReadPositive(text.substr(cross + 1), size.heightMm)) {
    return size;
  }
  error.assign(1, '\'');
  error.append(text);
  error.append("' is neither WIDTHxHEIGHT in mm (e.g. 22.86x10.16) nor a standard guide ");
  error.append(StandardGuides().front().name).append(" ... ").append(StandardGuides().back().name);
  return std::nullopt;
}

}  // namespace korvane::design

namespace korvane::design {

DesignBand DesignBandOf(const GuideSize& guide) {
  const double cutoffGhz = 299.792458 / (2.0 * guide.widthMm);
  return {cutoffGhz * 1.05, cutoffGhz * 2.0};
}

std::string DesignBandText(const DesignBand& band) {
  return SignificantNumberText(band.lowerGHz, 5) + " to " + SignificantNumberText(band.upperGHz, 5) + " GHz";
}

}  // namespace korvane::design
