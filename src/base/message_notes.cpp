/*
 * Turns the facts attached to a message into a note for the user. NoteFor visits the variant, and
 * the type of the fact selects the Note overload that words it. A new kind in MessageFacts needs
 * its own overload here, or the visit does not compile.
 */
#include "base/message_notes.h"

#include <type_traits>

#include "base/number_text.h"

namespace korvane {

namespace {

// A length in mm, as the structure file gives it.
std::string Millimetres(double value) { return MessageNumberText(value) + " mm"; }

// " (line N)", or nothing for an unknown line.
std::string OnLine(long long line) { return line > 0 ? " (line " + IntegerText(line) + ")" : ""; }

// Joins the counts with "; " into one sentence. The capacity itself is already too large, so a
// capacity of 50 is reported as "at most 49".
std::string Note(const korvane::CountsOverCapacity& facts, FrontEnd frontEnd) {
  std::string text;
  for (const korvane::CountOverCapacity& count : facts.counts) {
    if (!text.empty()) text += "; ";
    text += count.name + " = " + IntegerText(count.value) + OnLine(count.line) + " is over its limit: at most " +
            IntegerText(count.capacity - 1);
  }
  return text + " (the extended analysis has no such limits: " + ExtendedOptionText(frontEnd) + " analyses it)";
}

// Discontinuity k lies between sections k and k + 1. For discontinuity 2 with widths 10 and 5 and
// offset 12, section 2 spans 0 to 10 and section 3 spans 12 to 17.
std::string Note(const korvane::ApertureMiss& facts, FrontEnd) {
  const std::string before = IntegerText(facts.discontinuity);
  const std::string after = IntegerText(facts.discontinuity + 1);
  return "discontinuity " + before + ": section " + before + OnLine(facts.lineBefore) + ", " +
         Millimetres(facts.widthBefore) + " wide, and section " + after + OnLine(facts.lineAfter) + ", " +
         Millimetres(facts.widthAfter) + " wide at the offset " + Millimetres(facts.offset) + OnLine(facts.offsetLine) +
         ", do not overlap: section " + before + " spans 0 to " + Millimetres(facts.widthBefore) + ", section " +
         after + " " + Millimetres(facts.offset) + " to " + Millimetres(facts.offset + facts.widthAfter);
}

std::string Note(const korvane::InvalidOffsetCode& facts, FrontEnd) {
  std::string text = "offset code " + IntegerText(facts.code) + " of discontinuity " +
                     IntegerText(facts.discontinuity) + OnLine(facts.line) + ": ";
  // Discontinuity 0 stands for the first offset line, the only place where code 0 is listed as a
  // choice.
  text += facts.discontinuity == 0 ? "must be 0 (every discontinuity centred), 1 (centred) or 2 (offset in mm)"
                                   : "must be 1 (centred) or 2 (offset in mm); 0 only on the first offset line";
  return text;
}

}  // namespace

const char* ExtendedOptionText(FrontEnd frontEnd) {
  switch (frontEnd) {
    case FrontEnd::kDesktop:
      return "Options > Extended accuracy";
    case FrontEnd::kPython:
      return "extended=True";
    case FrontEnd::kCommandLine:
      // Leaves the switch for the return below, which also covers a value outside the enumerators.
      break;
  }
  return "--extended";
}

std::string NoteFor(const korvane::MessageFacts& facts, FrontEnd frontEnd) {
  return std::visit(
      [frontEnd](const auto& kind) -> std::string {
        // Must be if constexpr: std::monostate has no Note overload, so the other branch would not
        // compile for it.
        if constexpr (std::is_same_v<std::decay_t<decltype(kind)>, std::monostate>) {
          return "";
        } else {
          return Note(kind, frontEnd);
        }
      },
      facts);
}

}  // namespace korvane
