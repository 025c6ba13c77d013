/*
 * Builds and fills text templates in which {key} marks a value and doubled braces stand for single
 * ones, then checks a filled text by reading it back. The two small builders produce what
 * FillLayout takes apart: a placeholder is looked up in the map of texts, and a literal's braces
 * come out single again. LayoutHolds parses the result and compares its counts, lists, titles and
 * numbers with the given structure, the numbers by bit pattern.
 */
#include "model/description_layout.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace korvane {

std::string LayoutPlaceholder(std::string_view key) {
  std::string text(1, '{');
  text.append(key);
  text.push_back('}');
  return text;
}

std::string LayoutLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '{' || c == '}') out += c;
  }
  return out;
}

std::optional<std::string> FillLayout(std::string_view layout, const std::map<std::string, std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const char c = layout[i];
    if (c == '}') {
      // A closing brace met here lies outside a placeholder, since the placeholder branch jumps
      // past its own; it must therefore be the first of a pair.
      if (i + 1 >= layout.size() || layout[i + 1] != '}') return std::nullopt;
      out += '}';
      ++i;
    } else if (c == '{') {
      if (i + 1 < layout.size() && layout[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      const std::size_t close = layout.find('}', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      const auto found = texts.find(std::string(layout.substr(i + 1, close - i - 1)));
      if (found == texts.end()) return std::nullopt;
      // The value goes in unscanned, so a title such as "a{b}" is not taken for a placeholder.
      out += found->second;
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

namespace {

// Equal to the bit, so that -0 and 0 are told apart.
bool Same(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool Same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

bool LayoutHolds(std::string_view text, const StructureDescription& s) {
  // Messages of the trial read stay in this local sink: a text that fails to read is a plain no,
  // not an error for the user.
  CollectingMessageSink quiet;
  StructureDescription read;
  if (!ReadStructureText(text, read, quiet)) return false;
  return read.basisCount == s.basisCount && read.kernelCount == s.kernelCount && read.modeCount == s.modeCount &&
         read.discontinuityCount == s.discontinuityCount && read.cascadeCount == s.cascadeCount &&
         read.portOrder == s.portOrder && Same(read.guideHeight, s.guideHeight) &&
         Same(read.sectionWidth, s.sectionWidth) && Same(read.sectionLength, s.sectionLength) &&
         Same(read.offset, s.offset) && Same(read.startFrequency, s.startFrequency) &&
         Same(read.stopFrequency, s.stopFrequency) && read.intervalCount == s.intervalCount &&
         read.outputMode == s.outputMode && Same(read.conductivity, s.conductivity) &&
         Same(read.temperature, s.temperature) && Same(read.expansionCoefficient, s.expansionCoefficient) &&
         Same(read.pressure, s.pressure) && Same(read.relativeHumidity, s.relativeHumidity) &&
         read.titleLines == s.titleLines;
}

}  // namespace korvane
