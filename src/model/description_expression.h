#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/description_units.h"

namespace korvane {

// A value of a structure description: a number in the file unit of its kind, with the unit it was
// written in (for messages) and, for a number written as it stands in the file unit ("22.86 mm",
// "-3 mm", or a parameter holding one), the number's text, which the structure file then shows.
struct DescribedValue {
  double value = 0.0;
  QuantityKind kind = QuantityKind::kNumber;
  std::string unit;      // "mm", "in", "mm/GHz"; empty for a plain number
  std::string verbatim;  // the number's text when it stands in the file unit unchanged, else empty
};

// What is wrong with an expression, in words that follow "key K: ".
class ExpressionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of a parameter named in an expression; throws ExpressionError for an unknown name.
using ParameterLookup = std::function<DescribedValue(std::string_view name)>;

// Evaluates an expression of a description: numbers (the structure file's number syntax), each
// optionally followed by a unit, parameter names, + - * / and parentheses, with the usual
// precedence. Sums need one kind on both sides; a product may have a unit on one side only, a
// quotient on the top, or the same kind on both sides (a plain number). Throws ExpressionError.
DescribedValue EvaluateExpression(std::string_view text, const ParameterLookup& lookup);

// True when name may name a parameter: a letter or '_', then letters, digits and '_', and no unit
// spelling.
bool IsParameterName(std::string_view name);

}  // namespace korvane
