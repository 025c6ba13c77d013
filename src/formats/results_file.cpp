/*
 * Writes the results table of a sweep, a header and then one fixed-width line for each point, to a
 * temporary file that replaces the real one at the end. The order of calls is create, header,
 * lines, close. Write failures on the way are only remembered in writeFailed, and finishing
 * reports them once. Finishing and committing are separate steps, so a caller can complete the
 * file before it takes its place.
 */
#include "formats/results_file.h"

#include <cmath>
#include <limits>
#include <locale>
#include <string_view>

#include "base/fixed_field.h"
#include "base/message_sink.h"
#include "base/number_text.h"

namespace korvane {

namespace {

constexpr int kFieldWidth = 20;
constexpr int kDecimals = 12;

// The longest data line: four fields of the longest fixed-point text and the line break.
constexpr std::size_t kLongestLine = 4 * kLongestFixedField + 1;

// Writes value right-aligned in a 20-character field, fixed-point with 12 decimals, at cursor (a
// longer value is written in full) and returns the end.
char* WriteField(char* cursor, double value) { return PutFixedField(cursor, value, kDecimals, kFieldWidth); }

// Writes the data line of one point into line (kLongestLine characters) and returns its length.
std::size_t FormatLine(char* line, double frequency, Complex reflection, Complex transmission);

void AppendTitle(std::string& line, std::string_view title) { AppendRightAligned(line, title, kFieldWidth); }

void Write(ResultsFile& file, std::string_view text) {
  // Without an open stream the text is dropped silently, so writing after a failed creation does
  // nothing.
  if (!file.stream.is_open()) return;
  file.stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!file.stream) file.writeFailed = true;
}

}  // namespace

bool CreateResultsFile(ResultsFile& file, const std::string& path, MessageSink& sink) {
  file.path = path;
  file.writeFailed = false;
  if (file.stream.is_open()) file.stream.close();
  // close leaves earlier error flags in place, and they would make the writes of a reused
  // ResultsFile fail.
  file.stream.clear();
  if (!file.replacement.Open(path)) {
    sink.Report({CannotCreateText("results file", path, file.replacement.readOnly()), kAnalysisCaption});
    return false;
  }
  // Binary mode: every line ends with LF on every platform.
  file.stream.open(file.replacement.temporaryPath(), std::ios::out | std::ios::binary | std::ios::trunc);
  if (!file.stream.is_open()) {
    // The temporary exists already but cannot be written through the stream, so it is given up
    // before the message.
    file.replacement.Discard();
    sink.Report({"Cannot create the results file\n" + path, kAnalysisCaption});
    return false;
  }
  file.stream.imbue(std::locale::classic());
  return true;
}

void WriteResultsHeader(ResultsFile& file, int intervalCount) { Write(file, FormatResultsHeader(intervalCount)); }

void WriteResultsLine(ResultsFile& file, double frequency, Complex reflection, Complex transmission) {
  char line[kLongestLine];
  Write(file, std::string_view(line, FormatLine(line, frequency, reflection, transmission)));
}

bool FinishResultsFile(ResultsFile& file, MessageSink& sink) {
  if (file.stream.is_open()) {
    file.stream.close();  // flushes: a write that fails only now is found here
    if (file.stream.fail()) file.writeFailed = true;
  }
  // After a failed write the replacement is not even finished, so an incomplete table cannot go on
  // to take the place of the file at path.
  if (!file.writeFailed && file.replacement.Finish()) return true;
  file.writeFailed = true;
  file.replacement.Discard();
  sink.Report({"Error writing the results file\n" + file.path, kAnalysisCaption});
  return false;
}

bool CloseResultsFile(ResultsFile& file, MessageSink& sink) {
  // Finishing has already reported its own failure, so returning here avoids a second message.
  if (!FinishResultsFile(file, sink)) return false;
  if (file.replacement.Commit()) return true;
  file.writeFailed = true;
  sink.Report({"Error writing the results file\n" + file.path, kAnalysisCaption});
  return false;
}

double ResultsDecibels(Complex value) {
  double magnitude = Magnitude(value);
  // The logarithm of zero is minus infinity, which is no number for a table. The smallest normal
  // double stands in and gives about -6153 dB; a magnitude of 0.5 gives about -6.02 dB.
  if (magnitude == 0.0) magnitude = std::numeric_limits<double>::min();
  return 20.0 * std::log10(magnitude);
}

std::string FormatResultsHeader(int intervalCount) {
  std::string header = "Number of frequency points :\n";
  AppendIntegerText(header, intervalCount);
  header += "\n\n";
  // The titles use the width of the data fields, so each stands right-aligned over its column: 20
  // characters each, 80 in a row.
  AppendTitle(header, "Freq. (GHz)");
  AppendTitle(header, "|S11| (dB)");
  AppendTitle(header, "|S12| (dB)");
  AppendTitle(header, "Ph(S12)");
  header += "\n\n";
  return header;
}

void AppendResultsFrequency(std::string& text, double frequency) {
  AppendFixedNumberText(text, frequency * 1e-9, kDecimals);
}

std::string FormatResultsLine(double frequency, Complex reflection, Complex transmission) {
  char line[kLongestLine];
  return std::string(line, FormatLine(line, frequency, reflection, transmission));
}

namespace {

std::size_t FormatLine(char* line, double frequency, Complex reflection, Complex transmission) {
  // The phase is in radians between -pi and pi and is not unwrapped, so it can jump by 2 pi
  // between neighbouring points.
  const double phase = std::atan2(transmission.im, transmission.re);
  const double reflectionDb = ResultsDecibels(reflection);
  const double transmissionDb = ResultsDecibels(transmission);
  // 1e10 Hz becomes "10.000000000000", 15 characters after 5 spaces. Each call starts where the
  // last one ended, so a value wider than its field shifts the later columns instead of being cut.
  char* cursor = WriteField(line, frequency * 1e-9);
  cursor = WriteField(cursor, reflectionDb);
  cursor = WriteField(cursor, transmissionDb);
  cursor = WriteField(cursor, phase);
  *cursor++ = '\n';
  // No terminating zero is written, so callers must use this length.
  return static_cast<std::size_t>(cursor - line);
}

}  // namespace

}  // namespace korvane
