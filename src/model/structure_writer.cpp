#include "model/structure_writer.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "base/number_text.h"
#include "base/replacement_file.h"

namespace korvane {

namespace {

// A title line as written: at most 98 characters, the longest line the reader takes whole as a title
// (it reads at most 99 characters there, the line break included).
std::string TitleLine(const std::string& line) {
  std::string text = line.substr(0, 98);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The offset the reader gives a centred discontinuity d (offset code 0 or 1).
double CentredOffset(const StructureDescription& s, int d) { return (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5; }

}  // namespace

double FileNumber(double stored, double scale) {
  const double guess = stored / scale;
  if (!std::isfinite(guess)) return guess;
  // The product rounds once, so the numbers whose product is the stored value lie within a few steps
  // of the quotient. Of those, the one with the shortest text: the number a person would have written
  // (22.86 rather than 22.860000000000003), which the file then shows.
  double best = guess;
  std::size_t bestLength = 0;
  const auto consider = [&](double candidate) {
    if (candidate * scale != stored) return;
    const std::size_t length = ShortestNumberText(candidate).size();
    if (bestLength == 0 || length < bestLength) {
      best = candidate;
      bestLength = length;
    }
  };
  double below = guess;
  double above = guess;
  for (int step = 0; step < 4; ++step) {
    consider(below);
    consider(above);
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  return best;
}

std::string StructureFileText(const StructureDescription& s, const std::array<std::string, 3>& title) {
  std::string text;
  const auto line = [&](const std::string& content) { text += content + "\n"; };
  const auto mm = [](double metres) { return ShortestNumberText(FileNumber(metres, 0.001)); };
  for (const std::string& title_line : title) line(TitleLine(title_line));
  const auto count = [&](int value, const char* label) {
    line(std::to_string(value));
    line(label);
  };
  count(s.basisCount, "^ basis functions of the aperture field");
  count(s.kernelCount, "^ kernel elements: modes of each section summed in the kernel");
  count(s.modeCount, "^ modes kept at every port and section");
  count(s.discontinuityCount, "^ discontinuities N (the structure has N + 1 sections)");
  count(s.cascadeCount, "^ discontinuities characterised and cascaded");
  count(s.portOrder, "^ port order (2: analyse the structure reversed)");
  line(mm(s.guideHeight));
  line("Section  width (mm)  length (mm)");
  const int n = s.discontinuityCount;
  for (int i = 0; i <= n; ++i) {
    line(std::to_string(i) + "  " + mm(s.sectionWidth[i]) + "  " + mm(s.sectionLength[i]));
  }
  line("Discontinuity  offset code  offset (mm)  (code 0: every discontinuity centred)");
  bool allCentred = true;
  for (int d = 0; d < n; ++d) allCentred = allCentred && s.offset[d] == CentredOffset(s, d);
  if (allCentred || n == 0) {
    line("0  0  0");
  } else {
    for (int d = 0; d < n; ++d) {
      if (s.offset[d] == CentredOffset(s, d)) {
        line(std::to_string(d) + "  1  0");
      } else {
        line(std::to_string(d) + "  2  " + mm(s.offset[d]));
      }
    }
  }
  const auto labelled = [&](const char* label, const std::string& value) {
    line(label);
    line(value);
  };
  labelled("Start frequency (GHz)", ShortestNumberText(FileNumber(s.startFrequency, 1e9)));
  labelled("Stop frequency (GHz)", ShortestNumberText(FileNumber(s.stopFrequency, 1e9)));
  labelled("Number of frequency intervals", std::to_string(s.intervalCount));
  labelled("Reported mode (1: fundamental)", std::to_string(s.outputMode));
  labelled("Wall conductivity (1e7 S/m; 0: lossless)", ShortestNumberText(s.conductivity));
  labelled("Temperature (deg C)", ShortestNumberText(s.temperature));
  labelled("Thermal expansion coefficient (ppm per deg C)", ShortestNumberText(s.expansionCoefficient));
  labelled("Air pressure (mm Hg)", ShortestNumberText(s.pressure));
  labelled("Relative humidity (%)", ShortestNumberText(s.relativeHumidity));
  return text;
}

bool WriteStructureFile(const std::string& path, const StructureDescription& structure,
                        const std::array<std::string, 3>& title, std::string& error) {
  const ReplacementOutcome outcome = ReplaceFileWith(path, StructureFileText(structure, title));
  if (outcome.written) return true;
  error = outcome.readOnly  ? "cannot replace the read-only structure file " + path
          : outcome.created ? "cannot write the structure file " + path
                            : "cannot create the structure file " + path;
  return false;
}

}  // namespace korvane
