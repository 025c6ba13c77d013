/*
 * Writes a structure file's text as a TOML description that compiles back to the same bytes, and
 * puts new parameter values into an existing description. DescribeStructureText has the reader
 * break the text into counts and number spans, lets Describer turn the spans into quantities and a
 * layout with keys, and assembles the TOML tables. WithParameterValues replaces only the bytes of
 * the named values. Both compile their result and return it only when the structure text is the
 * expected one. Numbers are found by their position among the spans, so the index arithmetic in
 * both Describer and DescribeStructureText must follow the file's order.
 */
#include "model/description_writer.h"

#include <toml++/toml.h>

#include <algorithm>
#include <map>
#include <vector>

#include "base/number_syntax.h"
#include "base/number_text.h"
#include "model/description_expression.h"
#include "model/description_layout.h"
#include "model/description_reader.h"
#include "model/structure.h"

namespace korvane {

namespace {

// name followed by the number i ("w3").
std::string Indexed(const char* name, long long i) {
  std::string text(name);
  text += std::to_string(i);
  return text;
}

// Walks the text one character at a time: the lead byte tells how many continuation bytes follow.
// C0, C1 and F5 to FF fit no range and are refused, as is a continuation byte in lead position.
bool IsUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    // The last byte of a multi-byte character must lie inside the text, or the loop below would
    // read past its end: a lone C3 as the final byte is refused here.
    if (i + extra >= text.size() + (extra == 0 ? 1 : 0) && extra > 0 && i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    // Overlong forms, surrogates and code points above U+10FFFF, which TOML refuses too.
    if (extra == 2) {
      // The second byte alone settles these cases: E0 80 80 is overlong, ED A0 80 would be the
      // surrogate U+D800.
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0)) return false;
    } else if (extra == 3) {
      const unsigned char d = static_cast<unsigned char>(text[i + 1]);
      // F0 80 80 80 is overlong, and F4 90 80 80 would be U+110000, one past the last code point.
      if ((c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90)) return false;
    }
    i += extra + 1;
  }
  return true;
}

// One value of the file as the description gives it, and whether the layout shows it by its key.
struct ValueText {
  std::string description;  // TOML value text: an integer, or a quoted quantity
  std::string number;       // the number the description compiles to, in the file's text
};

// A real of kind as the description writes it; its value compiles back to exactly value.
std::string QuantityText(std::string_view original, double value, QuantityKind kind) {
  // The file's own digits are carried over, so "22.860" becomes "22.860 mm" and keeps its trailing
  // zero; value matters only for conductivity.
  if (kind != QuantityKind::kConductivity) return std::string(original) + " " + std::string(FileUnitSpelling(kind));
  // The file gives units of 1e7 S/m: 10 MS/m each, when that factor is exact for this value.
  const std::string tens = ShortestNumberText(value * 10.0);
  double back = 0.0;
  std::size_t pos = 0;
  // A value of 5.8 gives 58, and 58 / 10 is 5.8 again, so "58 MS/m" is exact. When the scaling
  // rounds, the line below writes a product instead: 10 MS/m is 1 in the file unit, which leaves
  // value as it is.
  if (ParseReal(tens, pos, back) && back / 10.0 == value) return tens + " MS/m";
  return ShortestNumberText(value) + " * 10 MS/m";
}

// Evaluates the quantity as an expression, so that Layout can compare the resulting number text
// with the file's. The quantities passed in hold only numbers and units, hence a lookup that
// throws on a name.
std::string CompiledNumber(const std::string& quantity) {
  const DescribedValue v = EvaluateExpression(quantity, [](std::string_view) -> DescribedValue {
    throw ExpressionError("no parameters here");
  });
  // The verbatim text, where there is one, goes before the shortest form, which could spell the
  // same value differently.
  return v.verbatim.empty() ? ShortestNumberText(v.value) : v.verbatim;
}

// Maps span indexes to values for one structure file. Spans 0 to 5 are the counts and 6 is the
// height; then come three for each section, three for each offset line and nine for the sweep,
// walls and air. It holds only a view and references, so the text, the structure and the spans
// must outlive it.
class Describer {
 public:
  Describer(std::string_view text, const StructureDescription& s, const std::vector<NumberSpan>& spans)
      : text_(text), s_(s), spans_(spans) {}

  // The layout, with the key of every value whose number the description gives back as it stands.
  std::string Layout() {
    std::string layout;
    std::size_t at = 0;
    // The title lines: each from the start of its line, as the reader kept it.
    std::size_t lineStart = 0;
    for (int k = 0; k < 3; ++k) {
      const std::string& title = s_.titleLines[k];
      layout += LayoutLiteral(text_.substr(at, lineStart - at));
      layout += LayoutPlaceholder(Indexed("title.", k + 1));
      // Only the title as the reader kept it becomes a placeholder; whatever follows it on the
      // line, up to and including the line break, is copied as literal text in the next round.
      at = lineStart + title.size();
      const std::size_t lineEnd = text_.find('\n', at);
      lineStart = lineEnd == std::string_view::npos ? text_.size() : lineEnd + 1;
    }
    std::size_t next = 0;
    // Each call consumes one span, so the calls below must follow the file's order exactly; one
    // too many or too few shifts every later key.
    const auto value = [&](const std::string& key, const std::string& number) {
      const NumberSpan span = spans_[next++];
      layout += LayoutLiteral(text_.substr(at, span.begin - at));
      const std::string_view original = text_.substr(span.begin, span.end - span.begin);
      // A number becomes a key only when the description would print the same characters. A count
      // written "03" compiles to "3", so its original text stays in the layout.
      layout += original == number ? LayoutPlaceholder(key) : LayoutLiteral(original);
      at = span.end;
    };
    // Steps over a number the description has no key for, keeping the file's text.
    const auto literal = [&]() { value("", ""); };
    const auto count = [&](const std::string& key, int v) { value(key, std::to_string(v)); };
    count("basis", s_.basisCount);
    count("kernel", s_.kernelCount);
    count("modes", s_.modeCount);
    count("discontinuities", s_.discontinuityCount);
    count("cascaded", s_.cascadeCount);
    count("port_order", s_.portOrder);
    // The six counts have been consumed, so next is 6 here, the index Real is given.
    value("height", CompiledNumber(Real(6, QuantityKind::kLength)));
    const int n = s_.discontinuityCount;
    // N discontinuities separate N + 1 sections; each section line has a number kept as it is,
    // then the width and the length.
    for (int i = 0; i <= n; ++i) {
      literal();
      // Real reads next before value advances it, so both work on the same span.
      value(Indexed("width.", i), CompiledNumber(Real(next, QuantityKind::kLength)));
      value(Indexed("length.", i), CompiledNumber(Real(next, QuantityKind::kLength)));
    }
    // A first offset code of 0 means one offset line stands for all discontinuities. Otherwise
    // there is one for each, and still one line when there are none. The tail index in
    // DescribeStructureText counts the lines the same way.
    const int offsetLines = FirstOffsetCode() == 0 ? 1 : std::max(n, 1);
    for (int d = 0; d < offsetLines; ++d) {
      literal();
      // The code is the second number of the line, so it is read after the first literal and
      // before the second one consumes it. Only code 2 makes the third number an offset.
      const bool given = OffsetCode(next) == 2 && d < n;
      literal();
      if (given) {
        // The key counts discontinuities from 0: offset.0 belongs to the section after the first
        // one, which is section 1.
        value(Indexed("offset.", d), CompiledNumber(Real(next, QuantityKind::kLength)));
      } else {
        literal();
      }
    }
    value("start", CompiledNumber(Real(next, QuantityKind::kFrequency)));
    value("stop", CompiledNumber(Real(next, QuantityKind::kFrequency)));
    count("intervals", s_.intervalCount);
    count("reported_mode", s_.outputMode);
    value("conductivity", CompiledNumber(Real(next, QuantityKind::kConductivity)));
    value("temperature", CompiledNumber(Real(next, QuantityKind::kTemperature)));
    value("expansion", CompiledNumber(Real(next, QuantityKind::kExpansion)));
    value("pressure", CompiledNumber(Real(next, QuantityKind::kPressure)));
    value("humidity", CompiledNumber(Real(next, QuantityKind::kHumidity)));
    // Everything after the last number is kept, so trailing text and line breaks survive the round
    // trip.
    layout += LayoutLiteral(text_.substr(at));
    return layout;
  }

  // The description's quantity for the real read from span k.
  std::string Real(std::size_t k, QuantityKind kind) const {
    const std::string_view original = Span(k);
    double value = 0.0;
    std::size_t pos = 0;
    // Parses again a span the reader has already taken as a number, because the spans hold
    // positions and not values.
    ParseReal(original, pos, value);
    return QuantityText(original, value, kind);
  }

  std::string_view Span(std::size_t k) const { return text_.substr(spans_[k].begin, spans_[k].end - spans_[k].begin); }

  int OffsetCode(std::size_t k) const {
    int code = 0;
    std::size_t pos = 0;
    ParseInteger(Span(k), pos, code);
    return code;
  }

  // The spans of the offset lines begin after the counts, the height and N + 1 section lines.
  std::size_t FirstOffsetSpan() const { return 7 + 3 * (static_cast<std::size_t>(s_.discontinuityCount) + 1); }
  // The code is the second number of the first offset line: with two discontinuities that line
  // starts at span 7 + 3 * 3 = 16, and the code is span 17.
  int FirstOffsetCode() const { return OffsetCode(FirstOffsetSpan() + 1); }

 private:
  std::string_view text_;
  const StructureDescription& s_;
  const std::vector<NumberSpan>& spans_;
};

// The byte offset of a TOML source position (line and column from 1, columns counted in code points).
std::optional<std::size_t> ByteOffset(std::string_view text, const toml::source_position& at) {
  std::size_t offset = 0;
  for (std::size_t line = 1; line < at.line; ++line) {
    offset = text.find('\n', offset);
    if (offset == std::string_view::npos) return std::nullopt;
    ++offset;
  }
  // Each step passes one code point, with its continuation bytes. In a line such as "µ" = "3 mm",
  // quotes included, the value is at column 7 but byte offset 7 from 0, because µ takes two bytes.
  // A column beyond the line gives no offset.
  for (std::size_t column = 1; column < at.column; ++column) {
    if (offset >= text.size() || text[offset] == '\n') return std::nullopt;
    ++offset;
    while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) ++offset;
  }
  return offset;
}

// The end of the one-line TOML value that starts at begin: a basic or literal string, or a number.
std::optional<std::size_t> ValueEnd(std::string_view text, std::size_t begin) {
  if (begin >= text.size()) return std::nullopt;
  const char quote = text[begin];
  if (quote == '"' || quote == '\'') {
    // A single closing quote would be found too early in a multi-line string, so these are turned
    // away.
    if (text.substr(begin, 3) == std::string(3, quote)) return std::nullopt;  // multi-line
    for (std::size_t i = begin + 1; i < text.size() && text[i] != '\n'; ++i) {
      if (quote == '"' && text[i] == '\\') {
        // Skips the escaped character, so that \" does not end a basic string. Literal strings
        // have no escapes and end at the next quote.
        ++i;
      } else if (text[i] == quote) {
        return i + 1;
      }
    }
    return std::nullopt;
  }
  // A bare value runs to the first blank, comma, comment sign or closing brace: in "12.5 # mm" it
  // ends after 12.5.
  std::size_t end = begin;
  while (end < text.size() && std::string_view(" \t\r\n,#}").find(text[end]) == std::string_view::npos) ++end;
  return end > begin ? std::optional<std::size_t>(end) : std::nullopt;
}

}  // namespace

std::optional<std::string> WithParameterValues(std::string_view toml, const ParameterValues& values,
                                               const std::string& file, MessageSink& sink) {
  const auto refuse = [&](const std::string& why) {
    sink.Report({file + ": cannot write the new parameter values: " + why, kDescriptionCaption});
    return std::nullopt;
  };
  CollectingMessageSink quiet;
  // Compiling with the new values first checks them and gives the structure text that the edited
  // description has to match. Messages go to quiet, so the caller sees one refusal with the first
  // of them as its reason.
  const std::optional<CompiledDescription> expected = CompileDescription(toml, file, quiet, &values);
  if (!expected) return refuse(FirstMessageLine(quiet));
  toml::table root;
  try {
    root = toml::parse(toml);
  } catch (const toml::parse_error&) {
    return refuse("not valid TOML");
  }
  // Null when the description has no [parameters] table; each name is then refused in the loop.
  const toml::table* parameters = root["parameters"].as_table();
  // Offsets refer to the text as it was passed in, before any replacement.
  struct Replacement {
    std::size_t begin = 0, end = 0;
    std::string text;
  };
  std::vector<Replacement> replacements;
  for (const auto& [name, value] : values) {
    const toml::node* node = parameters != nullptr ? parameters->get(name) : nullptr;
    if (node == nullptr) return refuse("no parameter '" + name + "'");
    const std::optional<std::size_t> begin = ByteOffset(toml, node->source().begin);
    const std::optional<std::size_t> end = begin ? ValueEnd(toml, *begin) : std::nullopt;
    if (!end) return refuse("the value of parameter '" + name + "' is not written on one line");
    const QuantityKind kind = expected->parameters.at(name).kind;
    std::string number = ShortestNumberText(value);
    if (kind != QuantityKind::kNumber) number += " " + std::string(FileUnitSpelling(kind));
    replacements.push_back({*begin, *end, TomlString(number)});
  }
  // Later positions are replaced first, because a new value may differ in length: a change at byte
  // 200 leaves a value at byte 100 where it was.
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.begin > b.begin; });
  std::string out(toml);
  for (const Replacement& r : replacements) out.replace(r.begin, r.end - r.begin, r.text);
  // This time no values are passed, so the result must come from the edited text alone. Any slip
  // in locating or spelling a value shows up as a different structure text or a failed compile,
  // and the edit is refused.
  const std::optional<CompiledDescription> written = CompileDescription(out, file, quiet);
  if (!written || written->structureText != expected->structureText) {
    return refuse("the description written would not give the structure of the new values");
  }
  return out;
}

std::string TomlString(std::string_view text, bool multiline) {
  // TOML drops a line break directly after the opening triple quotes, so this one does not become
  // part of the text.
  std::string out = multiline ? "\"\"\"\n" : "\"";
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      // Escaping every quote also keeps three in a row from closing a multi-line string.
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      // Escaped in multi-line text too: a CRLF is written as \r and a real line feed, so the
      // carriage return does not depend on how a parser treats line endings.
      case '\r': out += "\\r"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += multiline ? "\n" : "\\n"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          static const char* kHex = "0123456789ABCDEF";
          out += "\\u00";
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += multiline ? "\"\"\"" : "\"";
  return out;
}

std::optional<std::string> DescribeStructureText(std::string_view text, const std::string& file, MessageSink& sink,
                                                 const DescriptionNames* names) {
  StructureDescription s;
  std::vector<NumberSpan> spans;
  if (!ReadStructureText(text, s, sink, spans)) return std::nullopt;
  if (!IsUtf8(text)) {
    sink.Report({file + ": is not UTF-8 text, which a description (TOML) cannot hold", kDescriptionCaption});
    return std::nullopt;
  }
  // Must come before Describer is used: N + 1 sizes the offset list and sets the span indexes.
  // Zero is fine and gives a single section.
  if (s.discontinuityCount < 0) {
    sink.Report({file + ": gives " + std::to_string(s.discontinuityCount) +
                     " discontinuities, and a description holds at least one section",
                 kDescriptionCaption});
    return std::nullopt;
  }
  Describer describer(text, s, spans);
  const std::string layout = describer.Layout();
  const int n = s.discontinuityCount;

  std::string out = "# Structure description of " + file + " (docs/description.md)\n";
  out += "title = [" + TomlString(s.titleLines[0]) + ", " + TomlString(s.titleLines[1]) + ", " +
         TomlString(s.titleLines[2]) + "]\n";
  // Keys of the top level must stand before the first table header, or TOML would put them into
  // that table.
  if (names != nullptr && names->mirror) out += "mirror = true  # the sections repeat in reverse after the last one\n";
  if (names != nullptr) {
    out += "\n[parameters]  # " + names->comment + "\n";
    // These values are TOML text already, quotes included, and are not quoted again.
    for (const auto& [name, value] : names->parameters) out += name + " = " + value + "\n";
  } else {
    out += "\n[parameters]  # the width w and the length l of each section\n";
    // The first section line starts at span 7, after the six counts and the height; width and
    // length are its second and third numbers.
    std::size_t k = 7;
    for (int i = 0; i <= n; ++i, k += 3) {
      out += Indexed("w", i) + " = " + TomlString(describer.Real(k + 1, QuantityKind::kLength)) + "\n";
      out += Indexed("l", i) + " = " + TomlString(describer.Real(k + 2, QuantityKind::kLength)) + "\n";
    }
  }
  out += "\n[guide]\nheight = " + TomlString(describer.Real(6, QuantityKind::kLength)) + "\n";
  out += "port_order = " + std::to_string(s.portOrder) + "  # 2: analysed reversed, fed at the last section\n";
  // The offsets the file gives: each of the section after its discontinuity.
  std::vector<std::string> offsets(static_cast<std::size_t>(n) + 1);
  if (describer.FirstOffsetCode() != 0) {
    for (int d = 0; d < n; ++d) {
      const std::size_t line = describer.FirstOffsetSpan() + 3 * static_cast<std::size_t>(d);
      if (describer.OffsetCode(line + 1) == 2) {
        offsets[d + 1] = TomlString(describer.Real(line + 2, QuantityKind::kLength));
      } else {
        offsets[d + 1] = "\"centred\"";
      }
    }
  }
  if (names != nullptr) {
    for (std::size_t i = 0; i < names->sections.size(); ++i) {
      const DescriptionNames::Section& section = names->sections[i];
      out += "\n[[section]]\n";
      if (!section.name.empty()) out += "name = " + TomlString(section.name) + "\n";
      out += "width = " + TomlString(section.width) + "\nlength = " + TomlString(section.length) + "\n";
      // The given sections need not number N + 1, for instance when a mirror repeats them, so the
      // index is checked.
      if (i < offsets.size() && !offsets[i].empty()) out += "offset = " + offsets[i] + "\n";
    }
  } else {
    for (int i = 0; i <= n; ++i) {
      out += "\n[[section]]\nwidth = \"" + Indexed("w", i) + "\"\nlength = \"" + Indexed("l", i) + "\"\n";
      if (!offsets[i].empty()) out += "offset = " + offsets[i] + "\n";
    }
  }
  // First span after the offset lines. With two discontinuities these start at 16, so the tail is
  // 22 with a line for each and 19 with the single line of code 0.
  const std::size_t tail = describer.FirstOffsetSpan() + 3 * static_cast<std::size_t>(
                                                              describer.FirstOffsetCode() == 0 ? 1 : std::max(n, 1));
  out += "\n[sweep]\nstart = " + TomlString(describer.Real(tail, QuantityKind::kFrequency)) + "\n";
  out += "stop = " + TomlString(describer.Real(tail + 1, QuantityKind::kFrequency)) + "\n";
  out += "intervals = " + std::to_string(s.intervalCount) + "\n";
  out += "reported_mode = " + std::to_string(s.outputMode) + "\n";
  out += "\n[counts]\nbasis = " + std::to_string(s.basisCount) + "\nkernel = " + std::to_string(s.kernelCount) +
         "\nmodes = " + std::to_string(s.modeCount) + "\ncascaded = " + std::to_string(s.cascadeCount) + "\n";
  // The tail keeps the file's order, not that of the tables: conductivity, temperature, expansion,
  // pressure and humidity are tail + 4 to tail + 8, so [walls] skips over the temperature.
  out += "\n[walls]\nconductivity = " + TomlString(describer.Real(tail + 4, QuantityKind::kConductivity)) + "\n";
  out += "expansion = " + TomlString(describer.Real(tail + 6, QuantityKind::kExpansion)) + "\n";
  out += "\n[air]\ntemperature = " + TomlString(describer.Real(tail + 5, QuantityKind::kTemperature)) + "\n";
  out += "pressure = " + TomlString(describer.Real(tail + 7, QuantityKind::kPressure)) + "\n";
  out += "humidity = " + TomlString(describer.Real(tail + 8, QuantityKind::kHumidity)) + "\n";
  out += "\n[layout]  # the structure file's own text, {key} standing for each value, for the way back\n";
  out += "text = " + TomlString(layout, true) + "\n";

  // The way back must give the same bytes; a text it does not is not written.
  CollectingMessageSink quiet;
  const std::optional<CompiledDescription> back = CompileDescription(out, file, quiet);
  if (!back || back->structureText != text) {
    sink.Report({file + ": cannot be described so that the description gives back the same text", kDescriptionCaption});
    return std::nullopt;
  }
  return out;
}

}  // namespace korvane
