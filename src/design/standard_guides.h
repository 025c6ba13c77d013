#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::design {

// Inner cross-section of a rectangular waveguide (mm): the broad wall a and the narrow wall b.
struct GuideSize {
  double widthMm = 0.0;
  double heightMm = 0.0;
};

// A standard rectangular guide: its designation (e.g. "WR-90") and its inner dimensions.
struct StandardGuide {
  const char* name;
  GuideSize size;
};

// The standard rectangular guides WR-28 ... WR-650, from the smallest to the largest.
const std::vector<StandardGuide>& StandardGuides();

// The standard guide called name ("WR-90", also "wr90" or "WR90"), or nothing.
std::optional<GuideSize> FindStandardGuide(std::string_view name);

// Reads a guide given as WIDTHxHEIGHT in mm ("22.86x10.16") or as a standard name. Returns nothing
// and sets error to what is wrong when text is neither.
std::optional<GuideSize> ParseGuide(std::string_view text, std::string& error);

// The band (GHz) a design's pass band lies within: above the guide's cut-off by 5 %, below the
// cut-off of its second mode.
struct DesignBand {
  double lowerGHz = 0.0;
  double upperGHz = 0.0;
};
DesignBand DesignBandOf(const GuideSize& guide);

// The band as a message quotes it: "6.8849 to 13.114 GHz".
std::string DesignBandText(const DesignBand& band);

}  // namespace korvane::design
