#pragma once

#include <string>

#include "model/structure.h"

namespace korvane {

// The machining grid a written structure's dimensions are rounded to when none is given (mm).
inline constexpr double kDefaultMachiningGridMm = 0.001;

// Empty when gridMm (mm) can serve as a machining grid (0.000001 .. 1 mm), else what is wrong.
std::string MachiningGridProblem(double gridMm);

// mm rounded to the nearest multiple of gridMm, as its decimal text reads back ("12.124").
double RoundToGridMm(double mm, double gridMm);

// Rounds every width and length of sections 0 .. discontinuityCount of a structure as read (metres)
// to the nearest multiple of gridMm, and every offset that is not centred likewise; a centred
// discontinuity stays centred (its offset follows the rounded widths). Each rounded value is the one
// its millimetre text reads back to, so the structure file shows "12.124", not the digits of a
// product in binary.
void RoundToMachiningGrid(StructureDescription& structure, double gridMm);

}  // namespace korvane
