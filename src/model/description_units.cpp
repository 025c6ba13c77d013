/*
 * Turns unit spellings into conversions to the file unit of each quantity kind, all driven by one
 * constant table. MatchUnit finds a spelling inside running text and FindUnit looks up a whole
 * one; both give a pointer into the table, which InFileUnit uses to convert a number and
 * IsFileUnit to tell whether it needs converting. KindName and FileUnitSpelling go the other way,
 * from a kind to text. Nothing here changes at run time, so the calls need no order.
 */
#include "model/description_units.h"

#include <array>

namespace korvane {

namespace {

// Pressure entries multiply to pascals first and divide by this last: 1 atm is 101325 /
// 133.322387, just under 760 mmHg.
constexpr double kPascalPerMmHg = 133.322387;

// The file units: mm, GHz, 1e7 S/m, mm Hg, degrees Celsius, ppm per degree Celsius, percent.
constexpr std::array kUnits = {
    UnitSpelling{"mm", QuantityKind::kLength},
    UnitSpelling{"cm", QuantityKind::kLength, 10.0},
    UnitSpelling{"m", QuantityKind::kLength, 1000.0},
    UnitSpelling{"um", QuantityKind::kLength, 1.0, 1000.0},
    UnitSpelling{"\xC2\xB5m", QuantityKind::kLength, 1.0, 1000.0},
    UnitSpelling{"in", QuantityKind::kLength, 25.4},
    UnitSpelling{"mil", QuantityKind::kLength, 25.4, 1000.0},
    UnitSpelling{"Hz", QuantityKind::kFrequency, 1.0, 1e9},
    UnitSpelling{"kHz", QuantityKind::kFrequency, 1.0, 1e6},
    UnitSpelling{"MHz", QuantityKind::kFrequency, 1.0, 1e3},
    UnitSpelling{"GHz", QuantityKind::kFrequency},
    UnitSpelling{"THz", QuantityKind::kFrequency, 1e3},
    UnitSpelling{"S/m", QuantityKind::kConductivity, 1.0, 1e7},
    UnitSpelling{"kS/m", QuantityKind::kConductivity, 1.0, 1e4},
    UnitSpelling{"MS/m", QuantityKind::kConductivity, 1.0, 10.0},
    UnitSpelling{"mmHg", QuantityKind::kPressure},
    UnitSpelling{"Pa", QuantityKind::kPressure, 1.0, kPascalPerMmHg},
    UnitSpelling{"hPa", QuantityKind::kPressure, 100.0, kPascalPerMmHg},
    UnitSpelling{"mbar", QuantityKind::kPressure, 100.0, kPascalPerMmHg},
    UnitSpelling{"kPa", QuantityKind::kPressure, 1000.0, kPascalPerMmHg},
    UnitSpelling{"bar", QuantityKind::kPressure, 1e5, kPascalPerMmHg},
    UnitSpelling{"atm", QuantityKind::kPressure, 101325.0, kPascalPerMmHg},
    UnitSpelling{"degC", QuantityKind::kTemperature},
    UnitSpelling{"\xC2\xB0" "C", QuantityKind::kTemperature},
    UnitSpelling{"K", QuantityKind::kTemperature, 1.0, 1.0, -273.15},
    UnitSpelling{"degF", QuantityKind::kTemperature, 5.0, 9.0, -32.0},
    UnitSpelling{"ppm/degC", QuantityKind::kExpansion},
    UnitSpelling{"ppm/\xC2\xB0" "C", QuantityKind::kExpansion},
    UnitSpelling{"ppm/K", QuantityKind::kExpansion},
    UnitSpelling{"1/K", QuantityKind::kExpansion, 1e6},
    UnitSpelling{"1/degC", QuantityKind::kExpansion, 1e6},
    UnitSpelling{"%", QuantityKind::kHumidity},
};

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// The span views static storage, so it and pointers to its entries stay valid for the whole run.
std::span<const UnitSpelling> UnitSpellings() { return kUnits; }

// Needs pos <= text.size(), since substr throws beyond that; at the very end nothing matches. On
// failure pos keeps its value.
const UnitSpelling* MatchUnit(std::string_view text, std::size_t& pos) {
  const UnitSpelling* best = nullptr;
  for (const UnitSpelling& unit : kUnits) {
    if (text.substr(pos, unit.spelling.size()) != unit.spelling) continue;
    const std::size_t end = pos + unit.spelling.size();
    // Without this test "mmHg" would also match as "mm", and "min" as "m".
    if (end < text.size() && IsNameCharacter(text[end])) continue;
    if (best == nullptr || unit.spelling.size() > best->spelling.size()) best = &unit;
  }
  if (best != nullptr) pos += best->spelling.size();
  return best;
}

// The comparison is case-sensitive and takes no surrounding blanks: "GHz" is found, "ghz" is not.
const UnitSpelling* FindUnit(std::string_view spelling) {
  for (const UnitSpelling& unit : kUnits) {
    if (unit.spelling == spelling) return &unit;
  }
  return nullptr;
}

// The shift has to come before the factors: 212 degF is (212 - 32) * 5 / 9 = 100 degC. Dividing by
// an exact factor, as in 250 um / 1000 = 0.25 mm, avoids multiplying by a rounded 0.001.
double InFileUnit(double number, const UnitSpelling& unit) {
  double value = number;
  if (unit.shift != 0.0) value = value + unit.shift;
  if (unit.multiply != 1.0) value = value * unit.multiply;
  if (unit.divide != 1.0) value = value / unit.divide;
  return value;
}

bool IsFileUnit(const UnitSpelling& unit) { return unit.multiply == 1.0 && unit.divide == 1.0 && unit.shift == 0.0; }

std::string_view KindName(QuantityKind kind) {
  switch (kind) {
    case QuantityKind::kNumber: return "a plain number";
    case QuantityKind::kLength: return "a length";
    case QuantityKind::kFrequency: return "a frequency";
    case QuantityKind::kConductivity: return "a conductivity";
    case QuantityKind::kPressure: return "a pressure";
    case QuantityKind::kTemperature: return "a temperature";
    case QuantityKind::kExpansion: return "an expansion coefficient";
    case QuantityKind::kHumidity: return "a relative humidity";
  }
  // Reached only by a value outside the enumerators; with no default label, compilers can warn
  // when a new kind lacks a case.
  return "a quantity";
}

std::string_view FileUnitSpelling(QuantityKind kind) {
  switch (kind) {
    case QuantityKind::kNumber: return "";
    case QuantityKind::kLength: return "mm";
    case QuantityKind::kFrequency: return "GHz";
    // One file unit is 10 MS/m, so 5.8 in the file is 58 in this spelling; QuantityText does that
    // scaling.
    case QuantityKind::kConductivity: return "MS/m";
    case QuantityKind::kPressure: return "mmHg";
    case QuantityKind::kTemperature: return "degC";
    case QuantityKind::kExpansion: return "ppm/degC";
    case QuantityKind::kHumidity: return "%";
  }
  return "";
}

}  // namespace korvane
