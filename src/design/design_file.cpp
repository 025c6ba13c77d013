/*
 * Writes a designed filter as a structure file and as a description with named dimensions, and
 * checks the walls it is given. Dimensions pass through one six-decimal format, which AsWritten
 * also applies to a geometry, so that the analysed numbers and the written ones agree.
 * FormatFilterStructure lays out guide, iris and cavity sections in order, and DescribeDesign
 * names the sections of that same sequence, so a change to the layout in one must be made in the
 * other.
 */
#include "design/design_file.h"

#include <charconv>

#include "base/fixed_field.h"
#include "base/number_text.h"
#include "model/description_writer.h"

namespace korvane::design {

namespace {

// A dimension (mm) as the file holds it.
std::string Millimetres(double value) { return FixedNumberText(value, 6); }

// Rounding goes through the written text instead of arithmetic, so the result is exactly the
// double that a reader of the file would parse.
double Rounded(double value) {
  const std::string text = Millimetres(value);
  double rounded = value;
  // A failed parse leaves rounded untouched, so the unrounded value is returned.
  std::from_chars(text.data(), text.data() + text.size(), rounded);
  return rounded;
}

// Nine decimals of a gigahertz resolve 1 Hz.
std::string Gigahertz(double hertz) { return FixedNumberText(hertz * 1e-9, 9); }

// One section line: index, width and length, in columns like the bundled examples.
std::string SectionLine(int index, double width, double length) {
  std::string line;
  AppendLeftAligned(line, IntegerText(index), 8);
  line += ' ';
  AppendLeftAligned(line, Millimetres(width), 12);
  line += ' ';
  return line + Millimetres(length) + "\n";
}

}  // namespace

// Lines are read by position: most values are followed or preceded by a fixed note line, and
// adding or dropping a line shifts everything after it. The geometry needs one more iris width
// than cavity lengths.
std::string FormatFilterStructure(const FilterGeometry& geometry, const DesignFileSettings& settings) {
  const int n = static_cast<int>(geometry.cavityLengthMm.size());
  // Every iris contributes a step in and a step out. Four cavities have five irises, hence 10
  // discontinuities and 11 sections.
  const int discontinuities = 2 * static_cast<int>(geometry.irisWidthMm.size());
  const DesignCounts& counts = settings.counts;
  const char* limits = counts.extended ? " (extended path)" : "";
  std::string text;
  for (const std::string& title : settings.title) text += title + "\n";
  text += std::to_string(counts.basis) + "\n^ basis functions of the aperture field" + limits + "\n";
  // At the extended defaults a single number cannot state the per-junction counts, so the note
  // marks it as the largest of them.
  const char* kernelNote = counts.extended && !counts.countsGiven ? " (extended: largest per junction)" : limits;
  text += std::to_string(counts.kernel) + "\n^ kernel elements: modes of each section summed in the kernel" +
          kernelNote + "\n";
  text += std::to_string(counts.modes) + "\n^ modes kept at every port and section" + limits + "\n";
  text += std::to_string(discontinuities) + "\n^ discontinuities N (the structure has N + 1 sections)\n";
  text += std::to_string(discontinuities) + "\n^ discontinuities characterised and cascaded\n";
  text += "1\n^ port order (2: analyse the structure reversed)\n";
  text += Millimetres(geometry.guideHeightMm) + "\n";
  text += "Section  width (mm)   length (mm); sections 0 and N are the input and output guides\n";
  int section = 0;
  text += SectionLine(section++, geometry.guideWidthMm, geometry.feedLengthMm);
  // Each pass writes an iris and the full-width section behind it. After the last iris that
  // section is the output guide, which takes the feed length because no cavity is left.
  for (int j = 0; j <= n; ++j) {
    text += SectionLine(section++, geometry.irisWidthMm[j], geometry.irisThicknessMm);
    const double length = j < n ? geometry.cavityLengthMm[j] : geometry.feedLengthMm;
    text += SectionLine(section++, geometry.guideWidthMm, length);
  }
  text += "Discontinuity  offset code  offset (mm)  (code 0: every discontinuity centred)\n";
  text += "0   0   0.0\n";
  text += "Start frequency (GHz)\n" + Gigahertz(settings.sweepStartHz) + "\n";
  text += "Stop frequency (GHz)\n" + Gigahertz(settings.sweepStopHz) + "\n";
  text += "Number of frequency intervals\n" + std::to_string(settings.intervalCount) + "\n";
  text += "Reported mode (1: fundamental)\n1\n";
  // The file's unit is 1e7 S/m, so copper's 5.8e7 is written as 5.8.
  text += "Wall conductivity (1e7 S/m; 0: lossless)\n" + ShortestNumberText(settings.walls.conductivitySm / 1e7) + "\n";
  text += "Temperature (deg C)\n25\n";
  text += "Thermal expansion coefficient (ppm per deg C)\n0\n";
  text += "Air pressure (mm Hg)\n760\n";
  text += "Relative humidity (%)\n0\n";
  return text;
}

std::string DesignWallsProblem(const DesignWalls& walls) {
  // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
  if (!(walls.roughnessUm >= 0.0 && walls.roughnessUm <= 1000.0)) {
    return "the roughness " + ShortestNumberText(walls.roughnessUm) + " um is not from 0 to 1000 um";
  }
  // Zero means lossless and lies outside the range checked below, so it has to be handled first.
  if (walls.conductivitySm == 0.0) {
    return walls.roughnessUm > 0.0 ? "a roughness needs a conductivity: the walls are lossless without one" : "";
  }
  if (!(walls.conductivitySm >= kLowestDesignConductivitySm && walls.conductivitySm <= kHighestDesignConductivitySm)) {
    return "the conductivity " + ShortestNumberText(walls.conductivitySm) +
           " S/m is not from 100 to 1e9 S/m (copper is 5.8e7)";
  }
  return "";
}

std::string DescriptionPathBeside(const std::string& path) {
  // The length test keeps a file named just .iv from losing its whole name; it becomes
  // .iv.kvs.toml.
  const std::string stem = path.size() > 3 && path.ends_with(".iv") ? path.substr(0, path.size() - 3) : path;
  return stem + ".kvs.toml";
}

namespace {

// The comparison is exact, so the geometry should already be rounded by AsWritten; otherwise
// differences far below the written decimals would hide a symmetry.
bool IsSymmetric(const FilterGeometry& g) {
  const std::size_t n = g.cavityLengthMm.size();
  for (std::size_t j = 0; j <= n; ++j) {
    if (g.irisWidthMm[j] != g.irisWidthMm[n - j]) return false;
  }
  for (std::size_t j = 0; j < n; ++j) {
    if (g.cavityLengthMm[j] != g.cavityLengthMm[n - 1 - j]) return false;
  }
  return true;
}

std::string Length(double mm) { return TomlString(Millimetres(mm) + " mm"); }

}  // namespace

std::optional<std::string> DescribeDesign(const FilterGeometry& geometry, const std::string& text,
                                          const std::string& file, MessageSink& sink) {
  const int n = static_cast<int>(geometry.cavityLengthMm.size());
  DescriptionNames names;
  names.mirror = IsSymmetric(geometry);
  names.comment = "guide width a, iris thickness t, feed length, iris widths w, cavity lengths l";
  // Sections 0 .. n + 1 are one half and the centre; the mirror repeats them.
  const int sections = names.mirror ? n + 2 : 2 * n + 3;
  // Odd sections are irises and even ones guides or cavities. Four cavities with mirror give 6
  // sections, 3 irises and 2 cavities, ending on the centre iris; three cavities give 5 sections,
  // 2 irises and 2 cavities, ending on the centre cavity.
  const int irises = sections / 2;
  const int cavities = names.mirror ? (sections - 1) / 2 : n;
  names.parameters = {{"a", Length(geometry.guideWidthMm)},
                      {"t", Length(geometry.irisThicknessMm)},
                      {"feed", Length(geometry.feedLengthMm)}};
  for (int j = 0; j < irises; ++j) names.parameters.emplace_back("w" + std::to_string(j), Length(geometry.irisWidthMm[j]));
  for (int j = 0; j < cavities; ++j) {
    names.parameters.emplace_back("l" + std::to_string(j), Length(geometry.cavityLengthMm[j]));
  }
  for (int s = 0; s < sections; ++s) {
    // Index 2n + 2 is reached only without mirror, since the mirrored list stops at n + 1.
    if (s == 0 || s == 2 * n + 2) {
      names.sections.push_back({names.mirror ? "input and output guide" : (s == 0 ? "input guide" : "output guide"),
                                "a", "feed"});
    } else if (s % 2 == 1) {
      // Iris j is section 2j + 1 and cavity j is section 2j + 2, so section 5 is iris 2 and
      // section 4 is cavity 1. The names must match the parameters added above.
      const std::string j = std::to_string((s - 1) / 2);
      names.sections.push_back({"iris " + j, "w" + j, "t"});
    } else {
      const std::string j = std::to_string((s - 2) / 2);
      names.sections.push_back({"cavity " + j, "a", "l" + j});
    }
  }
  return DescribeStructureText(text, file, sink, &names);
}

FilterGeometry AsWritten(const FilterGeometry& geometry) {
  FilterGeometry rounded = geometry;
  rounded.guideWidthMm = Rounded(geometry.guideWidthMm);
  rounded.guideHeightMm = Rounded(geometry.guideHeightMm);
  rounded.irisThicknessMm = Rounded(geometry.irisThicknessMm);
  rounded.feedLengthMm = Rounded(geometry.feedLengthMm);
  for (double& width : rounded.irisWidthMm) width = Rounded(width);
  for (double& length : rounded.cavityLengthMm) length = Rounded(length);
  return rounded;
}

}  // namespace korvane::design
