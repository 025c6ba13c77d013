/*
 * Evaluates arithmetic such as "2 * (a + 0.3 mm)" and tracks the kind of quantity, so that a
 * length cannot be added to a plain number. Sum calls Product, Product calls Unary and Unary calls
 * Primary, which returns to Sum inside parentheses; this nesting makes * and / bind tighter than +
 * and -. They all advance one shared position. Numbers are brought to the file's unit as they are
 * read, so mixed units combine directly, and errors leave as ExpressionError.
 */
#include "model/description_expression.h"

#include <cmath>

#include "base/number_syntax.h"

namespace korvane {

namespace {

// Compares plain ASCII ranges, so the locale has no influence. The underscore counts as a letter
// and may start a name.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string UnitOf(const DescribedValue& v) { return v.unit.empty() ? std::string("no unit") : "'" + v.unit + "'"; }

std::string Described(const DescribedValue& v) {
  return UnitOf(v) + " (" + std::string(KindName(v.kind)) + ")";
}

// Recursive descent over the text; every level leaves pos after the white space that follows it.
class Parser {
 public:
  Parser(std::string_view text, const ParameterLookup& lookup) : text_(text), lookup_(lookup) {}

  DescribedValue Whole() {
    SkipSpace();
    if (pos_ >= text_.size()) throw ExpressionError("the expression is empty");
    DescribedValue v = Sum();
    // Sum returns at the first character it cannot use, so leftovers show up here: "2 3" fails at
    // character 3.
    if (pos_ < text_.size()) throw ExpressionError("unexpected '" + std::string(text_.substr(pos_, 1)) + "' at " + Where());
    // Catches results that overflowed to infinity on the way.
    if (!std::isfinite(v.value)) throw ExpressionError("the value is not a finite number");
    return v;
  }

 private:
  std::string Where() const { return "character " + std::to_string(pos_ + 1) + " of \"" + std::string(text_) + "\""; }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  DescribedValue Sum() {
    DescribedValue left = Product();
    // Folds from the left, so 5 - 2 - 1 is (5 - 2) - 1 = 2.
    while (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      const char op = text_[pos_++];
      SkipSpace();
      const DescribedValue right = Product();
      if (left.kind != right.kind) {
        throw ExpressionError(std::string("cannot ") + (op == '+' ? "add " : "subtract ") + Described(right) +
                              (op == '+' ? " to " : " from ") + Described(left));
      }
      left.value = op == '+' ? left.value + right.value : left.value - right.value;
      // verbatim holds a number as it was written, which no longer fits a computed value. A lone
      // number does not enter the loop and keeps it.
      left.verbatim.clear();
    }
    return left;
  }

  DescribedValue Product() {
    DescribedValue left = Unary();
    while (pos_ < text_.size() && (text_[pos_] == '*' || text_[pos_] == '/')) {
      const char op = text_[pos_++];
      SkipSpace();
      const DescribedValue right = Unary();
      DescribedValue result;
      if (op == '*') {
        if (left.kind != QuantityKind::kNumber && right.kind != QuantityKind::kNumber) {
          throw ExpressionError("cannot multiply " + Described(left) + " by " + Described(right) +
                                ": a description has no quantity of that unit");
        }
        // The operand with a unit supplies kind and unit: 2 * 3 mm takes them from the right and
        // becomes 6 mm.
        result = left.kind != QuantityKind::kNumber ? left : right;
        result.value = left.value * right.value;
      } else {
        if (right.kind != QuantityKind::kNumber && right.kind != left.kind) {
          throw ExpressionError("cannot divide " + Described(left) + " by " + Described(right) +
                                ": a description has no quantity of that unit");
        }
        if (right.value == 0.0) throw ExpressionError("division by zero at " + Where());
        // Dividing by a plain number keeps the left kind, and dividing like by like cancels it: 3
        // mm / 1.5 mm is the plain number 2. A number divided by a length was refused above.
        result = right.kind == QuantityKind::kNumber ? left : DescribedValue{};
        result.value = left.value / right.value;
      }
      result.verbatim.clear();
      left = result;
    }
    return left;
  }

  DescribedValue Unary() {
    if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
      // A sign directly before a digit or a point belongs to the number (its text keeps it).
      const bool signedNumber = pos_ + 1 < text_.size() && (IsDigit(text_[pos_ + 1]) || text_[pos_ + 1] == '.');
      if (!signedNumber) {
        // Reached for a sign before a name, a parenthesis, a space or another sign. The recursion
        // takes one sign at a time, so "- -5" gives 5.
        const char op = text_[pos_++];
        SkipSpace();
        DescribedValue v = Unary();
        if (op == '-') v.value = -v.value;
        v.verbatim.clear();
        return v;
      }
    }
    return Primary();
  }

  DescribedValue Primary() {
    if (pos_ >= text_.size()) throw ExpressionError("a value is missing at the end of \"" + std::string(text_) + "\"");
    const char c = text_[pos_];
    if (c == '(') {
      ++pos_;
      SkipSpace();
      DescribedValue v = Sum();
      if (pos_ >= text_.size() || text_[pos_] != ')') throw ExpressionError("')' is missing at " + Where());
      ++pos_;
      SkipSpace();
      v.verbatim.clear();
      return v;
    }
    if (IsLetter(c)) {
      const std::size_t begin = pos_;
      while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) ++pos_;
      const std::string_view name = text_.substr(begin, pos_ - begin);
      SkipSpace();
      // A copy of the position, so that the test leaves pos_ behind the name. Units are refused
      // before the lookup is asked.
      std::size_t probe = begin;
      if (MatchUnit(text_, probe) != nullptr) {
        throw ExpressionError("the unit '" + std::string(name) + "' stands without a number before it");
      }
      return lookup_(name);
    }
    const std::size_t begin = pos_;
    double number = 0.0;
    if (!ParseReal(text_, pos_, number)) throw ExpressionError("a number or a name is expected at " + Where());
    DescribedValue v;
    v.value = number;
    // Taken before the white space is skipped, so the text holds the number alone.
    const std::string numberText(text_.substr(begin, pos_ - begin));
    SkipSpace();
    if (const UnitSpelling* unit = MatchUnit(text_, pos_)) {
      v.kind = unit->kind;
      v.unit = unit->spelling;
      v.value = InFileUnit(number, *unit);
      // "0.3 mm" keeps "0.3", but a number in another unit was converted, so its text no longer
      // states the value.
      if (IsFileUnit(*unit)) v.verbatim = numberText;
      SkipSpace();
    } else if (pos_ < text_.size() && IsLetter(text_[pos_])) {
      // Runs on over digits and '/' so that the message shows the whole spelling: "5 foo/s"
      // reports 'foo/s'.
      std::size_t end = pos_;
      while (end < text_.size() && (IsLetter(text_[end]) || IsDigit(text_[end]) || text_[end] == '/')) ++end;
      throw ExpressionError("unknown unit '" + std::string(text_.substr(pos_, end - pos_)) + "' in \"" +
                            std::string(text_) + "\"");
    } else {
      v.verbatim = numberText;
    }
    return v;
  }

  // A view and a reference, so the text and the lookup must outlive the parser; EvaluateExpression
  // uses it within one statement.
  std::string_view text_;
  const ParameterLookup& lookup_;
  std::size_t pos_ = 0;
};

}  // namespace

DescribedValue EvaluateExpression(std::string_view text, const ParameterLookup& lookup) {
  return Parser(text, lookup).Whole();
}

bool IsParameterName(std::string_view name) {
  if (name.empty() || !IsLetter(name[0])) return false;
  for (char c : name) {
    if (!IsLetter(c) && !IsDigit(c)) return false;
  }
  // A unit's spelling cannot be a name, since Primary would take it for a unit without a number.
  return FindUnit(name) == nullptr;
}

}  // namespace korvane
