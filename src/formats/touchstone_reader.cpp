/*
 * Reads 2-port Touchstone text into a list of points in Hz with complex S-parameters. Each line
 * loses its comment and is then handled as a keyword, an option line or data. Data values gather
 * in one pending list that carries over line ends, and nine of them make a point, which is
 * converted with the unit and format in force. The point list also steers the parsing: its last
 * frequency shows where noise data begin and whether the sweep ascends. Values still pending at
 * the end mean a point cut short.
 */
#include "formats/touchstone_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <numbers>

#include "base/number_text.h"
#include "formats/text_lines.h"

namespace korvane {

namespace {

constexpr std::size_t kValuesPerPoint = 9;  // frequency and four complex values
constexpr std::size_t kNoiseValues = 5;     // frequency, minimum noise figure, |Gamma opt|, its angle, Rn

enum class Format { kRealImaginary, kMagnitudeAngle, kDecibelAngle };

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The parameter is unsigned char because std::tolower is undefined for negative values, which a
  // plain char above 0x7f can have.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// The port count an extension ".sNp" names, or 0 when the name has no such extension.
int PortCountOfName(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  // A slash after the last dot means that the dot belongs to a directory, as in "run.s4p/data", so
  // the name itself has no extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return 0;
  const std::string extension = Lower(std::string_view(path).substr(dot + 1));
  if (extension.size() < 3 || extension.front() != 's' || extension.back() != 'p') return 0;
  int count = 0;
  for (std::size_t i = 1; i + 1 < extension.size(); ++i) {
    // Stopping at the next digit once count exceeds 1000 keeps the multiplication from
    // overflowing. Such a name is treated as one that says nothing about ports.
    if (!std::isdigit(static_cast<unsigned char>(extension[i])) || count > 1000) return 0;
    count = count * 10 + (extension[i] - '0');
  }
  return count;
}

// Turns one pair of numbers into a complex value. Angles are in degrees, and decibels are those of
// a magnitude: -20 dB at 90 degrees gives 10^(-20/20) = 0.1, so about 0 + 0.1j.
std::complex<double> StdComplex(double a, double b, Format format) {
  switch (format) {
    case Format::kRealImaginary:
      return {a, b};
    case Format::kMagnitudeAngle:
      return std::polar(a, b * std::numbers::pi / 180.0);
    case Format::kDecibelAngle:
      return std::polar(std::pow(10.0, a / 20.0), b * std::numbers::pi / 180.0);
  }
  return {};
}

Complex ToComplex(double a, double b, Format format) {
  const std::complex<double> z = StdComplex(a, b, format);
  return {z.real(), z.imag()};
}

// The option line's settings.
struct Options {
  // These initial values stay in force for whatever the option line leaves out, and for a file
  // without such a line.
  double unit = 1e9;
  Format format = Format::kMagnitudeAngle;
  double ohms = 50.0;
};

// Reads the option line (its text after '#'); on failure sets problem.
bool ReadOptions(std::string_view text, Options& options, std::string& problem) {
  // Fields are taken in turn, so a later one of the same sort overrides an earlier one: "MHz GHz"
  // ends up as GHz.
  const std::vector<std::string_view> fields = SplitFields(text);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string field = Lower(fields[i]);
    if (field == "hz") {
      options.unit = 1.0;
    } else if (field == "khz") {
      options.unit = 1e3;
    } else if (field == "mhz") {
      options.unit = 1e6;
    } else if (field == "ghz") {
      options.unit = 1e9;
    } else if (field == "s") {
    } else if (field == "y" || field == "z" || field == "h" || field == "g") {
      // Other parameter types are refused outright, because their numbers would otherwise be taken
      // for S-parameters.
      problem = "the option line gives " + std::string(fields[i]) + "-parameters; only S-parameters are read";
      return false;
    } else if (field == "ri") {
      options.format = Format::kRealImaginary;
    } else if (field == "ma") {
      options.format = Format::kMagnitudeAngle;
    } else if (field == "db") {
      options.format = Format::kDecibelAngle;
    } else if (field == "r") {
      // R takes the next field as its value. ParseField has already refused infinities and NaN, so
      // the comparison has only to exclude zero and negative resistances.
      if (i + 1 >= fields.size() || !ParseField(fields[i + 1], options.ohms) || !(options.ohms > 0.0)) {
        problem = "the reference resistance after R is missing or not a positive number";
        return false;
      }
      // Skips the resistance, which would otherwise be looked up as an option in the next round.
      ++i;
    } else {
      problem = "unknown option " + Quoted(fields[i]) + " (expected Hz/kHz/MHz/GHz, S, RI/MA/DB, R ohms)";
      return false;
    }
  }
  return true;
}

}  // namespace

ReadReport ReadTouchstoneFile(const std::string& path, TwoPortResponse& response, TouchstoneHeader* header) {
  response = TwoPortResponse{};
  // Cleared before the file is opened, so a failed read leaves no values of an earlier file
  // behind.
  if (header != nullptr) *header = TouchstoneHeader{};
  std::string text;
  ReadReport report;
  if (!ReadFileForReadback(path, "Touchstone file", text, report)) return report;
  return ParseTouchstoneText(text, path, response, header);
}

ReadReport ParseTouchstoneText(std::string_view text, const std::string& path, TwoPortResponse& response,
                               TouchstoneHeader* header) {
  response = TwoPortResponse{};
  TouchstoneHeader localHeader;
  // With no header wanted, a local one takes its place, and the code below needs no null checks.
  TouchstoneHeader& data = header != nullptr ? *header : localHeader;
  data = TouchstoneHeader{};
  std::vector<PointResult>& points = response.points;
  const auto fail = [&path](std::size_t line, const std::string& what) {
    return ReadReport{ReadStatus::kFailed, LineMessage(path, line, what)};
  };
  const int ports = PortCountOfName(path);
  // Zero means that the name tells nothing; the layout of the data then has to show whether this
  // is a 2-port file.
  if (ports != 0 && ports != 2) {
    return fail(0, "a " + std::to_string(ports) + "-port Touchstone file by its name; only 2-port files are read");
  }
  const TextLines split = SplitLines(text);
  Options options;
  bool optionsSeen = false;
  bool noiseBlock = false;
  std::vector<double> pending;  // values of the point being read
  std::size_t pendingLine = 0;  // line its first value stands on
  for (std::size_t i = 0; i < split.lines.size(); ++i) {
    const std::size_t lineNumber = i + 1;
    std::string_view line = split.lines[i];
    const std::size_t bang = line.find('!');
    if (bang != std::string_view::npos) {
      // Only a comment with nothing before it on its line qualifies. An empty one leaves
      // firstComment empty, so the next comment line can still fill it.
      if (!optionsSeen && data.firstComment.empty() && Trimmed(line.substr(0, bang)).empty()) {
        data.firstComment = std::string(Trimmed(line.substr(bang + 1)));
      }
      line = line.substr(0, bang);
    }
    line = Trimmed(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      return fail(lineNumber, "the keyword " + Quoted(line.substr(0, line.find(']') + 1)) +
                                  " of Touchstone 2; only Touchstone 1 files are read");
    }
    if (line.front() == '#') {
      if (optionsSeen) continue;  // only the first option line counts
      // Data before the option line would have been scaled and converted with the defaults, so a
      // late option line cannot be honoured.
      if (!points.empty() || !pending.empty()) return fail(lineNumber, "the option line comes after data");
      std::string problem;
      if (!ReadOptions(line.substr(1), options, problem)) return fail(lineNumber, problem);
      // Set only here; without an option line the header keeps its own default of 50 ohms.
      data.referenceOhms = options.ohms;
      optionsSeen = true;
      continue;
    }
    const std::vector<std::string_view> fields = SplitFields(line);
    for (const std::string_view field : fields) {
      double value = 0.0;
      if (!ParseField(field, value)) return fail(lineNumber, Quoted(field) + " is not a finite number");
      // Remembers where the point starts, because a message about a point spread over several
      // lines should name its first line.
      if (pending.empty()) pendingLine = lineNumber;
      pending.push_back(value);
    }
    // Five values can also be the first part of a point that continues on the next line, and the
    // frequency decides. After a last point at 10 GHz, a line of five values starting with 4
    // begins the noise data, while one starting with 11 stays pending as the start of a point. An
    // equal frequency counts as noise too, since points must rise strictly.
    if (!noiseBlock && pending.size() == kNoiseValues && !points.empty() &&
        !(pending[0] * options.unit > points.back().frequency)) {
      noiseBlock = true;  // a frequency that falls back on a 5-value line begins the noise parameters
      pending.clear();
      continue;
    }
    // Once begun, the noise block lasts to the end of the text. Its values have been checked as
    // numbers and counted, and are then dropped.
    if (noiseBlock) {
      if (pending.size() != kNoiseValues) {
        return fail(lineNumber, "a noise-parameter line has 5 values, this one " + std::to_string(pending.size()));
      }
      pending.clear();
      continue;
    }
    if (pending.size() > kValuesPerPoint) {
      // An odd total is a frequency plus whole pairs. Above nine, before any point is complete, it
      // means more than four pairs, for example 11 values for five, and so a larger port count.
      // Other totals get the general message.
      if (points.empty() && pending.size() % 2 == 1) {
        return fail(pendingLine, std::to_string(pending.size()) +
                                     " values on the first data line: the data of a file with more than 2 ports");
      }
      return fail(lineNumber, "a 2-port point has 9 values (frequency and four pairs); this one has " +
                                  std::to_string(pending.size()));
    }
    // A name ending in .s2p settles the question, and three values may then be the start of a
    // continued point. On the last line of the text they fall through to the message about a point
    // cut short.
    if (ports == 0 && pending.size() == 3 && points.empty() && i + 1 < split.lines.size()) {
      // Three values alone on the first data line: the layout of a 1-port file.
      return fail(lineNumber, "3 values on the first data line: the data of a 1-port file");
    }
    if (pending.size() < kValuesPerPoint) continue;  // continued on the next line
    // Points hold Hz: 2.5 under GHz becomes 2.5e9.
    const double frequency = pending[0] * options.unit;
    // The field was finite, but scaling can overflow: 1e300 GHz becomes infinite.
    if (!(frequency >= 0.0) || !std::isfinite(frequency)) {
      return fail(pendingLine, "the frequency " + MessageNumberText(pending[0]) + " is not a frequency");
    }
    // Equal frequencies are refused as well; the ascending order is also what the noise test above
    // relies on.
    if (!points.empty() && !(frequency > points.back().frequency)) {
      return fail(pendingLine, "the frequencies do not ascend here");
    }
    PointResult point;
    point.frequency = frequency;
    point.s11 = ToComplex(pending[1], pending[2], options.format);
    // The second pair in the file is S21 and the third S12, so the columns do not run in the order
    // of a matrix row.
    point.s21 = ToComplex(pending[3], pending[4], options.format);
    point.s12 = ToComplex(pending[5], pending[6], options.format);
    point.s22 = ToComplex(pending[7], pending[8], options.format);
    for (const Complex s : {point.s11, point.s21, point.s12, point.s22}) {
      // Finite fields can still give an infinite value, for example 7000 dB, which is a magnitude
      // of 10^350.
      if (!std::isfinite(s.re) || !std::isfinite(s.im)) return fail(pendingLine, "a value too large to be an S-parameter");
    }
    point.reflection = point.s11;
    point.transmission = point.s21;
    point.fullTwoPort = true;
    point.inputPort.waveImpedance = Complex{options.ohms, 0.0};
    point.outputPort.waveImpedance = Complex{options.ohms, 0.0};
    points.push_back(point);
    pending.clear();
  }
  // Some values of an unfinished point are left. The complete points before it stay in response
  // and make this a truncation; with none there is nothing to use, and the read fails.
  if (!pending.empty()) {
    const std::string cut = "the point that begins on line " + std::to_string(pendingLine) + " has " +
                            std::to_string(pending.size()) + " of the 9 values of a 2-port point";
    if (points.empty()) return fail(0, cut + ", and no point is complete");
    return {ReadStatus::kTruncated, LineMessage(path, 0, "truncated: " + cut)};
  }
  if (points.empty()) return fail(0, optionsSeen ? "no data after the option line" : "no Touchstone data");
  return {ReadStatus::kComplete, {}};
}

}  // namespace korvane
