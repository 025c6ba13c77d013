/*
 * Turns a structure description into the text of a structure file and writes it to disk. The text
 * is built whole in memory first, in a fixed line order where labels alternate with values, and
 * only then is the file opened. Lengths are stored in metres and frequencies in Hz but written in
 * mm and GHz, so those values pass through a search for a number that scales back to the stored
 * double; the others are written as stored.
 */
#include "model/structure_writer.h"

#include <charconv>
#include <cmath>
#include <fstream>

namespace korvane {

namespace {

// The shortest text that reads back to value.
std::string NumberText(double value) {
  char buffer[64];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// Cuts to 90 bytes and blanks line breaks, so a title stays on one line and cannot shift the lines
// after it.
std::string TitleLine(const std::string& line) {
  std::string text = line.substr(0, 90);
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The offset the reader gives a centred discontinuity d (offset code 0 or 1).
double CentredOffset(const StructureDescription& s, int d) { return (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5; }

}  // namespace

// Finds a number whose product with scale is exactly stored, since the plain quotient may miss it
// by a rounding. For 9e9 and 1e9 the quotient 9 already fits. Infinity and NaN come back
// unsearched.
double FileNumber(double stored, double scale) {
  const double guess = stored / scale;
  if (!std::isfinite(guess)) return guess;
  // The product rounds once, so the number is within a few steps of the quotient.
  double below = guess;
  double above = guess;
  // The first pass tests the quotient itself, the next three its neighbours on both sides; if none
  // fits, the quotient is returned.
  for (int step = 0; step < 4; ++step) {
    if (below * scale == stored) return below;
    if (above * scale == stored) return above;
    below = std::nextafter(below, -INFINITY);
    above = std::nextafter(above, INFINITY);
  }
  return guess;
}

// Needs N + 1 widths and lengths and N offsets, as the vectors are indexed without a check.
std::string StructureFileText(const StructureDescription& s, const std::array<std::string, 3>& title) {
  std::string text;
  const auto line = [&](const std::string& content) { text += content + "\n"; };
  const auto mm = [](double metres) { return NumberText(FileNumber(metres, 0.001)); };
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
  // The comparison is exact: widths 0.5 and 0.25 centre at 0.125, and an offset one bit away is
  // written out with code 2.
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
  labelled("Start frequency (GHz)", NumberText(FileNumber(s.startFrequency, 1e9)));
  labelled("Stop frequency (GHz)", NumberText(FileNumber(s.stopFrequency, 1e9)));
  labelled("Number of frequency intervals", std::to_string(s.intervalCount));
  labelled("Reported mode (1: fundamental)", std::to_string(s.outputMode));
  labelled("Wall conductivity (1e7 S/m; 0: lossless)", NumberText(s.conductivity));
  labelled("Temperature (deg C)", NumberText(s.temperature));
  labelled("Thermal expansion coefficient (ppm per deg C)", NumberText(s.expansionCoefficient));
  labelled("Air pressure (mm Hg)", NumberText(s.pressure));
  labelled("Relative humidity (%)", NumberText(s.relativeHumidity));
  return text;
}

bool WriteStructureFile(const std::string& path, const StructureDescription& structure,
                        const std::array<std::string, 3>& title, std::string& error) {
  const std::string text = StructureFileText(structure, title);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) {
    error = "cannot create the structure file " + path;
    return false;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing flushes the buffer, so the test after it also catches a write that fails only then.
  out.close();
  if (out.fail()) {
    error = "cannot write the structure file " + path;
    return false;
  }
  return true;
}

}  // namespace korvane
