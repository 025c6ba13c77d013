/*
 * Reads a waveguide structure from its fixed line layout into a StructureDescription, with
 * dimensions in metres and frequencies in hertz, then checks it and prepares it for analysis. One
 * StructureReader carries the cursor, the message sink and the target through every read, and the
 * first failed read reports a message and ends the run with false. The stages must run in order:
 * reading fills the arrays, CheckStructureLimits proves that the counts and array sizes fit
 * together, and PrepareStructure then indexes those arrays without testing them again. FromFile
 * and FromText chain these stages and give nullopt as soon as one of them refuses.
 */
#include "model/structure.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "model/capacities.h"
#include "model/description_reader.h"
#include "model/structure_source.h"
#include "model/structure_text.h"
#include "base/number_text.h"

namespace korvane {

namespace {

// A skip reads at most this many characters, its line break included: 99 up to and including the
// last section line, 98 from the label after the section lines on.
constexpr int kHeadSkipLimit = 99;
constexpr int kTailSkipLimit = 98;

// A field in the words of the message: words, followed by index when index >= 0.
struct FieldName {
  const char* words;
  // Sections and discontinuities count from 0, so 0 is a real index and only a negative one means
  // that the field has none.
  long long index = -1;
};

// {"width of section", 3} becomes "width of section 3", while {"guide height"} stays as it is.
std::string FieldText(FieldName field) {
  std::string text = field.words;
  if (field.index >= 0) {
    text += ' ';
    text += IntegerText(field.index);
  }
  return text;
}

// The structure file being read, with the skip limit of the part of the layout it stands in, the
// line of the last number read, and the description that collects numbers with text glued to them.
struct StructureReader {
  TextCursor cursor;
  MessageSink& sink;
  // Held by reference, so the caller's description is filled while reading goes on and keeps what
  // was read before a failure.
  StructureDescription& structure;
  // Starts at the larger limit; ReadGeometry lowers it once, right after the last section line.
  int skipLimit = kHeadSkipLimit;
  long long lastLine = 0;
  std::vector<NumberSpan>* numbers = nullptr;  // where each number stood, when asked
};

// A fixed set of characters, so the answer does not change with the locale, and a negative char is
// harmless here, which std::isspace does not promise.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// After a number read from begin: notes its line, and text that follows it without white space.
void NoteNumber(StructureReader& reader, std::size_t begin, FieldName field) {
  // The cursor stands just behind the number here, and this function does not move it: glued text
  // is only noted, and the next read or skip still meets it.
  const TextCursor& cursor = reader.cursor;
  reader.lastLine = cursor.line;
  // The span is half open: begin is the number's first character and cursor.pos the one after its
  // last.
  if (reader.numbers != nullptr) reader.numbers->push_back({begin, cursor.pos});
  std::size_t end = cursor.pos;
  if (end >= cursor.text.size() || IsSpace(cursor.text[end])) return;
  // Caps what is copied for the message, so that a long run without white space is not stored
  // whole.
  constexpr std::size_t kLongestGluedText = 24;
  while (end < cursor.text.size() && !IsSpace(cursor.text[end]) && end - cursor.pos < kLongestGluedText) ++end;
  // For "22.86mm" this stores "22.86" as the number and "mm" as the text glued to it. Both are
  // copies, so they outlive the text being read.
  reader.structure.gluedTexts.push_back({cursor.line, FieldText(field),
                                         std::string(cursor.text.substr(begin, cursor.pos - begin)),
                                         std::string(cursor.text.substr(cursor.pos, end - cursor.pos))});
}

// Always returns false, so that a reader can report and fail in one return statement.
bool ReportConversionError(const StructureReader& reader, FieldName field) {
  bool atEnd = false;
  const long long line = FailedReadLine(reader.cursor, atEnd);
  std::string text = "Error in the structure file:\n" + FieldText(field) + " expected on line " + IntegerText(line);
  if (atEnd) text += " (end of the file)";
  reader.sink.Report({text, kAnalysisCaption});
  return false;
}

bool ReadInteger(StructureReader& reader, int& value, FieldName field) {
  // White space is skipped before begin is taken, so that the noted span and the number's text
  // start at the number itself and not at the blanks before it.
  SkipWhiteSpace(reader.cursor);
  const std::size_t begin = reader.cursor.pos;
  if (!ReadIntegerAfterSpace(reader.cursor, value)) return ReportConversionError(reader, field);
  NoteNumber(reader, begin, field);
  return true;
}

bool ReadReal(StructureReader& reader, double& value, FieldName field) {
  SkipWhiteSpace(reader.cursor);
  const std::size_t begin = reader.cursor.pos;
  if (!ReadRealAfterSpace(reader.cursor, value)) return ReportConversionError(reader, field);
  NoteNumber(reader, begin, field);
  return true;
}

// The same, noting the number's line in line.
bool ReadInteger(StructureReader& reader, int& value, FieldName field, long long& line) {
  if (!ReadInteger(reader, value, field)) return false;
  // Copied at once, because the next number read overwrites lastLine. When the read fails, line
  // keeps its old value.
  line = reader.lastLine;
  return true;
}

bool ReadReal(StructureReader& reader, double& value, FieldName field, long long& line) {
  if (!ReadReal(reader, value, field)) return false;
  line = reader.lastLine;
  return true;
}

bool Skip(StructureReader& reader) {
  // Taken before the skip, since SkipLine moves the cursor and the message has to name the line
  // where the skip began.
  const long long line = reader.cursor.line;
  if (SkipLine(reader.cursor, reader.skipLimit)) return true;
  // The limit counts the line break too, so the message gives one less: 98 characters for a limit
  // of 99.
  reader.sink.Report({"Error in the structure file:\nline " + IntegerText(line) + " is longer than " +
                          IntegerText(reader.skipLimit - 1) + " characters",
                      kAnalysisCaption});
  return false;
}

// A title line: skipped as any other line, its text kept in title without its line break.
bool ReadTitleLine(StructureReader& reader, std::string& title) {
  const std::size_t start = reader.cursor.pos;
  if (!Skip(reader)) return false;
  // Everything the skip consumed, line break included. The skip has to succeed first, as it is
  // what finds the end of the line.
  std::string_view line = reader.cursor.text.substr(start, reader.cursor.pos - start);
  // A last line that ends with the text has no line break and is kept whole; a CR is removed only
  // when an LF followed it.
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // the CR of a CR LF
  }
  title.assign(line);
  return true;
}

// Steps 2 to 8: a value, the rest of its line, and the label line after it.
bool ReadCountLine(StructureReader& reader, int& value, const char* words, long long& line) {
  // The && chain fixes the order: the value first, then the rest of its line, then the following
  // label line. A failure stops the chain, so the cursor never runs on past the line that was
  // reported.
  return ReadInteger(reader, value, {words}, line) && Skip(reader) && Skip(reader);
}

// The kernel count's line, whose number the kernel check's warnings give.
bool ReadKernelCountLine(StructureReader& reader, StructureDescription& s) {
  if (!ReadCountLine(reader, s.kernelCount, "number of kernel elements", s.lines.kernelCount)) return false;
  // The same line number is kept in two places, so both must be set together.
  s.kernelCountLine = s.lines.kernelCount;
  return true;
}

// Steps 13 to 20: the label line, a value, and the rest of its line.
bool ReadLabelledInteger(StructureReader& reader, int& value, const char* words, long long& line) {
  // Here the label stands before the value, the reverse of ReadCountLine, because the line before
  // has already been consumed to its end.
  return Skip(reader) && ReadInteger(reader, value, {words}, line) && Skip(reader);
}

bool ReadLabelledReal(StructureReader& reader, double& value, const char* words, long long& line) {
  return Skip(reader) && ReadReal(reader, value, {words}, line) && Skip(reader);
}

// One offset line of discontinuity d: index (not used), code, value, rest of the line; line is
// the line of the code.
bool ReadOffsetLine(StructureReader& reader, long long d, int& code, double& value, long long& line) {
  // The index is read only to get past it: it must be an integer, but its value is not compared
  // with d, so the order of the lines alone decides which discontinuity is meant.
  int index = 0;
  return ReadInteger(reader, index, {"index of discontinuity", d}) &&
         ReadInteger(reader, code, {"offset code of discontinuity", d}, line) &&
         ReadReal(reader, value, {"offset of discontinuity", d}) && Skip(reader);
}

// The code and its line also travel as an InvalidOffsetCode, beside the text, so the receiver of
// the message need not parse them out of it.
bool ReportOffsetCodeError(StructureReader& reader, long long d, int code, long long line) {
  reader.sink.Report(
      {"Error in the code to specify\nthe offset discontinuity", kAnalysisCaption, InvalidOffsetCode{d, code, line}});
  return false;
}

// Offset of discontinuity d (0 <= d < N) from a code 1 or 2 line.
void StoreOffset(StructureDescription& structure, long long d, int code, double value) {
  // Only code 2 uses the value, in millimetres. Code 1 centres the discontinuity and ignores the
  // value: widths of 22.86 mm and 10.16 mm give (22.86 - 10.16) / 2 = 6.35 mm. The offset is
  // negative when the next section is the wider one. Both widths must already be stored.
  if (code == 2) {
    structure.offset[d] = value * 0.001;
  } else {
    structure.offset[d] = (structure.sectionWidth[d] - structure.sectionWidth[d + 1]) * 0.5;
  }
}

// Appends to the section arrays, so they must be empty on entry; ReadStructureText sees to that by
// resetting the description. A negative N reads no section line and is left for the consistency
// check to refuse.
bool ReadGeometry(StructureReader& reader, StructureDescription& s) {
  const long long n = s.discontinuityCount;  // wide, so that N + 1 cannot overflow
  for (long long i = 0; i <= n; ++i) {
    int index = 0;
    double width = 0.0;
    double length = 0.0;
    long long line = 0;
    if (!ReadInteger(reader, index, {"index of section", i}, line) ||
        !ReadReal(reader, width, {"width of section", i}) || !ReadReal(reader, length, {"length of section", i}) ||
        !Skip(reader)) {
      return false;
    }
    // The arrays grow one line at a time instead of being sized from N, so a huge N in a short
    // file ends in a read error and not in a huge allocation.
    s.sectionWidth.push_back(width * 0.001);
    s.sectionLength.push_back(length * 0.001);
    s.lines.section.push_back(line);
  }
  // N + 1 section lines have been read, so N is no larger than the text allows.
  const std::size_t offsets = n > 0 ? static_cast<std::size_t>(n) : 0;
  s.offset.assign(offsets, 0.0);
  s.lines.offset.assign(offsets, 0);

  // Must come before the next skip, which is already the label line that falls under the smaller
  // limit.
  reader.skipLimit = kTailSkipLimit;
  if (!Skip(reader)) return false;

  int code = 0;
  double value = 0.0;
  long long line = 0;
  // This line is read whatever N is, so even a structure without discontinuities needs one offset
  // line with a valid code.
  if (!ReadOffsetLine(reader, 0, code, value, line)) return false;
  // Code 0 has this meaning on the first offset line only; on a later line it is refused like any
  // other unknown code.
  if (code == 0) {
    // Every discontinuity centred; no further offset lines.
    for (long long d = 0; d < n; ++d) {
      s.offset[d] = (s.sectionWidth[d] - s.sectionWidth[d + 1]) * 0.5;
      // All discontinuities share the one line that centred them, so a later message about any of
      // them can point to it.
      s.lines.offset[d] = line;
    }
    return true;
  }
  if (code != 1 && code != 2) return ReportOffsetCodeError(reader, 0, code, line);
  // With N = 0 the offset array is empty, so the line just read must not be stored.
  if (n > 0) {
    StoreOffset(s, 0, code, value);
    s.lines.offset[0] = line;
  }
  for (long long d = 1; d < n; ++d) {
    if (!ReadOffsetLine(reader, d, code, value, line)) return false;
    if (code != 1 && code != 2) return ReportOffsetCodeError(reader, d, code, line);
    StoreOffset(s, d, code, value);
    s.lines.offset[d] = line;
  }
  return true;
}

// The calls follow the order of the file, and nothing is looked up by label: moving one of them
// would make every later value come from the wrong line.
bool ReadStructure(StructureReader& reader, StructureDescription& s) {
  ValueLines& lines = s.lines;
  for (std::string& title : s.titleLines) {
    if (!ReadTitleLine(reader, title)) return false;
  }
  if (!ReadCountLine(reader, s.basisCount, "number of basis functions", lines.basisCount) ||
      !ReadKernelCountLine(reader, s) || !ReadCountLine(reader, s.modeCount, "number of modes", lines.modeCount) ||
      !ReadCountLine(reader, s.discontinuityCount, "number of discontinuities", lines.discontinuityCount) ||
      !ReadCountLine(reader, s.cascadeCount, "number of cascaded discontinuities", lines.cascadeCount) ||
      !ReadCountLine(reader, s.portOrder, "port order", lines.portOrder)) {
    return false;
  }
  double height = 0.0;
  // The second skip passes the label line above the section lines, so ReadGeometry starts right at
  // section 0.
  if (!ReadReal(reader, height, {"guide height"}, lines.guideHeight) || !Skip(reader) || !Skip(reader)) return false;
  s.guideHeight = height * 0.001;

  if (!ReadGeometry(reader, s)) return false;

  double start = 0.0;
  double stop = 0.0;
  if (!ReadLabelledReal(reader, start, "start frequency", lines.startFrequency) ||
      !ReadLabelledReal(reader, stop, "stop frequency", lines.stopFrequency)) {
    return false;
  }
  // Gigahertz to hertz. A huge number can overflow to infinity here, which the consistency check
  // catches.
  s.startFrequency = start * 1e9;
  s.stopFrequency = stop * 1e9;
  // Nothing after the relative humidity is read, so its line is not skipped.
  return ReadLabelledInteger(reader, s.intervalCount, "number of frequency intervals", lines.intervalCount) &&
         ReadLabelledInteger(reader, s.outputMode, "output mode", lines.outputMode) &&
         ReadLabelledReal(reader, s.conductivity, "conductivity", lines.conductivity) &&
         ReadLabelledReal(reader, s.temperature, "temperature", lines.temperature) &&
         ReadLabelledReal(reader, s.expansionCoefficient, "thermal expansion coefficient",
                          lines.expansionCoefficient) &&
         ReadLabelledReal(reader, s.pressure, "air pressure", lines.pressure) && Skip(reader) &&
         ReadReal(reader, s.relativeHumidity, {"relative humidity"}, lines.relativeHumidity);
}

// Always returns false, so that a check can report and refuse in one return statement.
bool ReportInconsistency(MessageSink& sink, const std::string& what) {
  sink.Report({"Inconsistent structure data:\n" + what, kAnalysisCaption});
  return false;
}

// Working ranges of the dimensions and frequencies (in the file's units). Far outside them the
// prescribed arithmetic overflows or loses every digit (squared wavenumbers, the static matrix's
// scale, the determinant of a section's network, the wall loss), so such values are refused rather
// than analysed into results that are not numbers. Every real waveguide filter lies well inside.
constexpr double kMinimumWidthMm = 0.01;
constexpr double kMaximumDimensionMm = 1e5;
// Applies to lengths other than 0; a length of exactly 0 is allowed.
constexpr double kMinimumLengthMm = 1e-5;
constexpr double kMinimumFrequencyGHz = 1e-5;
constexpr double kMaximumFrequencyGHz = 1e5;
constexpr double kMinimumConductivity = 1e-5;  // units of 1e7 S/m: 100 S/m
// The thermal factor is 1 at 25 degrees, so this range allows dimensions from half to twice those
// in the file.
constexpr double kMinimumThermalFactor = 0.5;
constexpr double kMaximumThermalFactor = 2.0;
constexpr double kMinimumPermittivity = 0.5;
constexpr double kMaximumPermittivity = 2.0;

// The unit brings its own leading blank, as in " mm"; an empty unit suits a plain ratio.
std::string RangeText(double low, double high, const char* unit) {
  return " (must be from " + MessageNumberText(low) + unit + " to " + MessageNumberText(high) + unit + ")";
}

// Runs last in CheckStructureConsistency. The arrays are then known to be long enough, and NaN
// widths, lengths and frequencies are already refused, which matters because the plain < and >
// used here would let a NaN pass.
bool CheckWorkingRanges(const StructureDescription& s, MessageSink& sink) {
  for (int i = 0; i <= s.discontinuityCount; ++i) {
    // Back to the file's millimetres, so that the limits and the message use the numbers the user
    // wrote.
    const double width = s.sectionWidth[i] * 1000.0;
    if (width < kMinimumWidthMm || width > kMaximumDimensionMm) {
      return ReportInconsistency(sink, "width of section " + IntegerText(i) + " = " + MessageNumberText(width) + " mm" +
                                           RangeText(kMinimumWidthMm, kMaximumDimensionMm, " mm"));
    }
  }
  for (int i = 0; i <= s.discontinuityCount; ++i) {
    const double length = s.sectionLength[i] * 1000.0;
    if (length != 0.0 && (length < kMinimumLengthMm || length > kMaximumDimensionMm)) {
      return ReportInconsistency(sink, "length of section " + IntegerText(i) + " = " + MessageNumberText(length) +
                                           " mm (must be 0 or from " + MessageNumberText(kMinimumLengthMm) + " mm to " +
                                           MessageNumberText(kMaximumDimensionMm) + " mm)");
    }
  }
  const double frequencies[2] = {s.startFrequency * 1e-9, s.stopFrequency * 1e-9};
  const char* frequencyNames[2] = {"start frequency", "stop frequency"};
  for (int k = 0; k < 2; ++k) {
    if (frequencies[k] < kMinimumFrequencyGHz || frequencies[k] > kMaximumFrequencyGHz) {
      return ReportInconsistency(sink, std::string(frequencyNames[k]) + " = " + MessageNumberText(frequencies[k]) +
                                           " GHz" + RangeText(kMinimumFrequencyGHz, kMaximumFrequencyGHz, " GHz"));
    }
  }
  // The wall loss enters only with a positive height and conductivity.
  if (s.guideHeight > 0.0 && s.conductivity > 0.0) {
    const double height = s.guideHeight * 1000.0;
    if (height < kMinimumWidthMm || height > kMaximumDimensionMm) {
      return ReportInconsistency(sink, "guide height = " + MessageNumberText(height) + " mm with lossy walls" +
                                           RangeText(kMinimumWidthMm, kMaximumDimensionMm, " mm"));
    }
    // Reached only with a positive conductivity, so 0 or less, meaning lossless walls, is not
    // refused for being small.
    if (s.conductivity < kMinimumConductivity) {
      return ReportInconsistency(sink, "conductivity = " + MessageNumberText(s.conductivity) +
                                           " (must be 0 or less for lossless walls, or at least " +
                                           MessageNumberText(kMinimumConductivity) + ")");
    }
  }
  return true;
}

}  // namespace

bool ReadStructureFile(const std::string& path, StructureDescription& structure, MessageSink& sink) {
  // Cleared before the file is opened, so a failure never leaves an earlier structure in place.
  structure = StructureDescription{};
  std::string text;
  bool tooLarge = false;
  if (!ReadTextFileWithin(path, kMaxStructureFileBytes, text, tooLarge)) {
    sink.Report({tooLarge ? "The structure file\n" + path + "\nholds more than 16 MiB (" +
                                std::to_string(kMaxStructureFileBytes) + " bytes), the most a structure file may hold"
                          : "Cannot open the structure file\n" + path,
                 kAnalysisCaption});
    return false;
  }
  // The path alone decides how the text is treated: a description is first compiled to structure
  // file text, and from there both kinds go through the same reader.
  if (!IsDescriptionPath(path)) return ReadStructureText(text, structure, sink);
  std::optional<CompiledDescription> compiled = CompileDescription(text, path, sink);
  if (!compiled || !ReadStructureText(compiled->structureText, structure, sink)) return false;
  // Has to follow ReadStructureText, which resets the whole description and would wipe an earlier
  // assignment.
  structure.requested = compiled->accuracy;
  return true;
}

// Checks the layout only. Counts and dimensions can still be out of range, so CheckStructureLimits
// must follow before the arrays are used.
bool ReadStructureText(std::string_view text, StructureDescription& structure, MessageSink& sink) {
  structure = StructureDescription{};
  StructureReader reader{TextCursor{text}, sink, structure};
  return ReadStructure(reader, structure);
}

bool ReadStructureText(std::string_view text, StructureDescription& structure, MessageSink& sink,
                       std::vector<NumberSpan>& numbers) {
  structure = StructureDescription{};
  // Spans are offsets into text, in reading order, and include the index numbers that are
  // otherwise discarded. After a failure the list holds the numbers read up to that point.
  numbers.clear();
  StructureReader reader{TextCursor{text}, sink, structure};
  reader.numbers = &numbers;
  return ReadStructure(reader, structure);
}

bool CheckStructureLimits(const StructureDescription& s, MessageSink& sink) {
  // The test is >=, so a count equal to its capacity is already too large and the highest one
  // accepted is capacity - 1. The cascade count needs no test of its own, because the consistency
  // check keeps it at or below the number of discontinuities.
  if (s.basisCount >= kBasisCapacity || s.modeCount >= kModeCapacity || s.kernelCount >= kKernelCapacity ||
      s.discontinuityCount >= kDiscontinuityCapacity) {
    const CountOverCapacity counts[] = {
        {"number of basis functions", s.basisCount, kBasisCapacity, s.lines.basisCount},
        {"number of kernel elements", s.kernelCount, kKernelCapacity, s.lines.kernelCount},
        {"number of modes", s.modeCount, kModeCapacity, s.lines.modeCount},
        {"number of discontinuities", s.discontinuityCount, kDiscontinuityCapacity, s.lines.discontinuityCount}};
    CountsOverCapacity over;
    // Collects every count that is too large, so one message names them all. The comparison must
    // stay the same as in the condition above, or the list could come out empty.
    for (const CountOverCapacity& count : counts) {
      if (count.value >= count.capacity) over.counts.push_back(count);
    }
    sink.Report({"VELD Analysis", "Error", std::move(over)});
    return false;
  }
  return CheckStructureConsistency(s, sink);
}

// The order of the tests matters: the counts are settled before they size or index anything, and
// the arrays are measured before their elements are read.
bool CheckStructureConsistency(const StructureDescription& s, MessageSink& sink) {
  if (s.modeCount < 1) {
    return ReportInconsistency(sink, "number of modes = " + IntegerText(s.modeCount) + " (must be at least 1)");
  }
  if (s.basisCount < 1) {
    return ReportInconsistency(sink,
                               "number of basis functions = " + IntegerText(s.basisCount) + " (must be at least 1)");
  }
  if (s.kernelCount < 1) {
    return ReportInconsistency(sink,
                               "number of kernel elements = " + IntegerText(s.kernelCount) + " (must be at least 1)");
  }
  if (s.kernelCount < s.modeCount) {
    return ReportInconsistency(sink, "number of kernel elements = " + IntegerText(s.kernelCount) +
                                         " (must be at least the number of modes, " + IntegerText(s.modeCount) + ")");
  }
  if (s.kernelCount < s.basisCount) {
    return ReportInconsistency(sink, "number of kernel elements = " + IntegerText(s.kernelCount) +
                                         " (must be at least the number of basis functions, " +
                                         IntegerText(s.basisCount) + ")");
  }
  // This also refuses a negative number of discontinuities, since no cascade count can then be
  // both 0 or more and at most N. The conversion to std::size_t below relies on it.
  if (s.cascadeCount < 0 || s.cascadeCount > s.discontinuityCount) {
    return ReportInconsistency(sink, "number of cascaded discontinuities = " + IntegerText(s.cascadeCount) +
                                         " (must be from 0 to the number of discontinuities, " +
                                         IntegerText(s.discontinuityCount) + ")");
  }
  if (s.outputMode < 1 || s.outputMode > s.modeCount) {
    return ReportInconsistency(sink, "output mode = " + IntegerText(s.outputMode) +
                                         " (must be from 1 to the number of modes, " + IntegerText(s.modeCount) + ")");
  }
  // 0 <= Nc <= N holds here. A description made by a program rather than read must hold the
  // geometry of all of them.
  const std::size_t sections = static_cast<std::size_t>(s.discontinuityCount) + 1;
  // Longer arrays are accepted; only missing entries are refused, because the loops below index up
  // to N.
  if (s.sectionWidth.size() < sections || s.sectionLength.size() < sections || s.offset.size() < sections - 1) {
    return ReportInconsistency(sink, "the description holds " +
                                         IntegerText(static_cast<long long>(s.sectionWidth.size())) + " widths, " +
                                         IntegerText(static_cast<long long>(s.sectionLength.size())) + " lengths and " +
                                         IntegerText(static_cast<long long>(s.offset.size())) + " offsets for " +
                                         IntegerText(s.discontinuityCount) + " discontinuities");
  }
  for (int i = 0; i <= s.discontinuityCount; ++i) {
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused as well.
    if (!(s.sectionWidth[i] > 0.0)) {
      return ReportInconsistency(sink, "width of section " + IntegerText(i) + " = " +
                                           MessageNumberText(s.sectionWidth[i] * 1000.0) + " mm (must be positive)");
    }
  }
  for (int i = 0; i <= s.discontinuityCount; ++i) {
    if (!(s.sectionLength[i] >= 0.0)) {
      return ReportInconsistency(sink, "length of section " + IntegerText(i) + " = " +
                                           MessageNumberText(s.sectionLength[i] * 1000.0) +
                                           " mm (must not be negative)");
    }
  }
  // A frequency read as a huge number of gigahertz overflows to infinity in hertz: refused too.
  if (!(s.startFrequency > 0.0) || !std::isfinite(s.startFrequency)) {
    return ReportInconsistency(
        sink, "start frequency = " + MessageNumberText(s.startFrequency * 1e-9) + " GHz (must be positive and finite)");
  }
  if (!(s.stopFrequency > 0.0) || !std::isfinite(s.stopFrequency)) {
    return ReportInconsistency(
        sink, "stop frequency = " + MessageNumberText(s.stopFrequency * 1e-9) + " GHz (must be positive and finite)");
  }
  return CheckWorkingRanges(s, sink);
}

double SweepFrequency(const StructureDescription& structure, long long n) {
  // Avoids a division by zero: with no intervals the sweep is the start frequency alone, whatever
  // n is.
  if (structure.intervalCount == 0) return structure.startFrequency;
  // Point n of intervalCount + 1 points: from 8 to 12 GHz in 4 intervals, n = 0 gives 8, n = 1
  // gives 9 and n = 4 gives 12 GHz. n itself is not checked.
  return (structure.stopFrequency - structure.startFrequency) / structure.intervalCount * static_cast<double>(n) +
         structure.startFrequency;
}

// Works on its own copy, so the caller's description stays as read unless it is moved in. It
// expects a description that has passed CheckStructureLimits, as the loops index N + 1 sections
// and N offsets unchecked.
std::optional<PreparedStructure> PrepareStructure(StructureDescription s, MessageSink& sink) {
  const int n = s.discontinuityCount;

  // Expansion relative to 25 degrees, with the coefficient in millionths per degree: 45 degrees
  // and 23.6 give 20 * 23.6e-6 + 1 = 1.000472, so a width of 22.86 mm becomes about 22.871 mm.
  const double factor = (s.temperature - 25.0) * (s.expansionCoefficient * 1e-6) + 1.0;
  s.thermalFactor = factor;
  if (!(factor >= kMinimumThermalFactor && factor <= kMaximumThermalFactor)) {
    ReportInconsistency(sink, "temperature = " + MessageNumberText(s.temperature) +
                                  " and thermal expansion coefficient = " + MessageNumberText(s.expansionCoefficient) +
                                  " give a thermal factor of " + MessageNumberText(factor) +
                                  RangeText(kMinimumThermalFactor, kMaximumThermalFactor, ""));
    return std::nullopt;
  }
  for (int i = 0; i <= n; ++i) {
    s.sectionWidth[i] = s.sectionWidth[i] * factor;
    s.sectionLength[i] = s.sectionLength[i] * factor;
  }
  // The offsets take the same factor as the widths, which keeps a centred discontinuity centred.
  for (int d = 0; d < n; ++d) s.offset[d] = s.offset[d] * factor;

  // Port order 2 turns the structure end for end; any other value leaves the order of the file.
  if (s.portOrder == 2) {
    for (int i = 0, j = n; i < j; ++i, --j) {
      const double width = s.sectionWidth[i];
      s.sectionWidth[i] = s.sectionWidth[j];
      s.sectionWidth[j] = width;
      const double length = s.sectionLength[i];
      s.sectionLength[i] = s.sectionLength[j];
      s.sectionLength[j] = length;
    }
    // An offset leads from the left wall of one section to that of the next, so going the other
    // way changes its sign as well as its place: {1, 2, 3} becomes {-3, -2, -1}. The loop runs
    // while d <= e, unlike the one above, because a middle offset must still be negated.
    for (int d = 0, e = n - 1; d <= e; ++d, --e) {
      const double offset = s.offset[d];
      s.offset[d] = -s.offset[e];
      s.offset[e] = -offset;  // for the middle entry (d == e) this writes the same negated value
    }
  }

  const double tK = s.temperature + 273.15;
  double pressure = s.pressure * 1012.0 * (1.0 / 760.0);
  // Both scalings together turn 760 from the file into 1012 and then into about 759.1.
  pressure = pressure * 0.7501;
  const double h = 0.01 * s.relativeHumidity;
  const double x = 7.911 - 1653.0 / (tK - 45.15);
  const double es = std::pow(10.0, x);
  // At 25 degrees, pressure 760 and 50 % humidity, es is about 23.8 and delta about 0.00033, which
  // gives a permittivity of about 1.00066.
  const double delta = (4810.0 * es * h / tK + pressure) * (0.0001034 / tK);
  const double permittivity = 1.0 / std::pow(1.0 - delta, 2);
  s.fillingPermittivity = permittivity;
  // Extreme temperatures can drive the formulas above to infinity or NaN; the negated test refuses
  // those along with ordinary values out of range.
  if (!(permittivity >= kMinimumPermittivity && permittivity <= kMaximumPermittivity)) {
    ReportInconsistency(sink, "temperature = " + MessageNumberText(s.temperature) +
                                  ", air pressure = " + MessageNumberText(s.pressure) +
                                  " and relative humidity = " + MessageNumberText(s.relativeHumidity) +
                                  " give a permittivity of the air of " + MessageNumberText(permittivity) +
                                  RangeText(kMinimumPermittivity, kMaximumPermittivity, ""));
    return std::nullopt;
  }

  // Counts only the cascaded sections, while the arrays still hold all N + 1, so it can be smaller
  // than their size.
  s.sectionCount = s.cascadeCount + 1;
  return PreparedStructure(std::move(s));
}

std::optional<PreparedStructure> PreparedStructure::FromFile(const std::string& path, MessageSink& sink) {
  StructureDescription structure;
  // The || keeps the order: the limits are checked only on a structure that was read completely.
  if (!ReadStructureFile(path, structure, sink) || !CheckStructureLimits(structure, sink)) return std::nullopt;
  return PrepareStructure(std::move(structure), sink);
}

// Takes structure file text only: no description is compiled here, so the requested accuracy keeps
// its default.
std::optional<PreparedStructure> PreparedStructure::FromText(std::string_view text, MessageSink& sink) {
  StructureDescription structure;
  if (!ReadStructureText(text, structure, sink) || !CheckStructureLimits(structure, sink)) return std::nullopt;
  return PrepareStructure(std::move(structure), sink);
}

}  // namespace korvane
