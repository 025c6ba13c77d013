#include "model/machining_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/number_text.h"

namespace korvane {

namespace {

// Offsets within this of centred are centred (the analysis's own symmetry tolerance).
constexpr double kCentred = 1e-10;

// metres rounded to the grid, as the reader gives its millimetre text.
double Rounded(double metres, double gridMm) { return RoundToGridMm(metres * 1e3, gridMm) * 0.001; }

}  // namespace

double RoundToGridMm(double mm, double gridMm) {
  // Enough decimals for a grid of two significant digits (0.001: 4, 0.0025: 4, 0.05: 3).
  const int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(gridMm) - 1e-9)) + 1);
  return std::strtod(FixedNumberText(std::round(mm / gridMm) * gridMm, decimals).c_str(), nullptr);
}

std::string MachiningGridProblem(double gridMm) {
  if (!(gridMm >= 1e-6 && gridMm <= 1.0)) {
    return "the machining grid " + MessageNumberText(gridMm) + " mm is outside 0.000001 .. 1 mm";
  }
  return {};
}

void RoundToMachiningGrid(StructureDescription& s, double gridMm) {
  const auto sections = static_cast<std::size_t>(s.discontinuityCount) + 1;
  std::vector<bool> centred(sections - 1, false);
  for (std::size_t d = 0; d + 1 < sections && d < s.offset.size(); ++d) {
    centred[d] = std::abs(s.offset[d] - 0.5 * (s.sectionWidth[d] - s.sectionWidth[d + 1])) <= kCentred;
  }
  for (std::size_t i = 0; i < sections && i < s.sectionWidth.size(); ++i) {
    s.sectionWidth[i] = Rounded(s.sectionWidth[i], gridMm);
    s.sectionLength[i] = Rounded(s.sectionLength[i], gridMm);
  }
  for (std::size_t d = 0; d + 1 < sections && d < s.offset.size(); ++d) {
    s.offset[d] = centred[d] ? (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5 : Rounded(s.offset[d], gridMm);
  }
}

}  // namespace korvane
