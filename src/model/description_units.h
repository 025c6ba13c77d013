#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace korvane {

// What a quantity of a structure description measures; each kind but a plain number has the unit
// the structure file gives it in (its file unit).
enum class QuantityKind { kNumber, kLength, kFrequency, kConductivity, kPressure, kTemperature, kExpansion, kHumidity };

// One spelling of a unit: a number in it becomes (number + shift) * multiply / divide in the file
// unit of its kind, with exact factors (1 in = 25.4 mm, 1 mm Hg = 133.322387 Pa). A factor of 1 and
// a shift of 0 are not applied, so a number written in the file unit passes unchanged.
struct UnitSpelling {
  std::string_view spelling;
  QuantityKind kind;
  double multiply = 1.0;
  double divide = 1.0;
  double shift = 0.0;
};

// Every unit spelling a description takes, for the reference and its tests.
std::span<const UnitSpelling> UnitSpellings();

// The longest unit spelling that stands at text[pos] and is not followed by a letter, a digit or
// '_'; nullptr when none does. On success pos is advanced past it.
const UnitSpelling* MatchUnit(std::string_view text, std::size_t& pos);

// The spelling whose text is exactly spelling, or nullptr.
const UnitSpelling* FindUnit(std::string_view spelling);

// A number in unit, in the file unit of the unit's kind.
double InFileUnit(double number, const UnitSpelling& unit);

// True when a number in unit is a number in the file unit as it stands.
bool IsFileUnit(const UnitSpelling& unit);

// "a length", "a frequency", ..., "a plain number", for messages.
std::string_view KindName(QuantityKind kind);

// The file unit of kind as a description writes it ("mm", "GHz", "MS/m" for conductivity, whose file
// unit 1e7 S/m has no spelling of its own).
std::string_view FileUnitSpelling(QuantityKind kind);

}  // namespace korvane
