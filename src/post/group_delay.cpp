#include "post/group_delay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "base/fixed_field.h"
#include "base/line_scan.h"
#include "base/message_sink.h"
#include "base/number_syntax.h"
#include "base/number_text.h"
#include "base/replacement_file.h"
#include "solver/constants.h"

namespace korvane {

namespace {

constexpr std::size_t kMaxLineCharacters = 99;  // the longest text one header line read takes
constexpr int kFieldWidth = 22;                 // width of every field of the group-delay file
constexpr int kDecimals = 5;                    // digits after the decimal point of its numbers

// The most of a results file the group delay reads: 1 GiB. A results file holds 81 bytes a point
// (82 with CR LF line breaks) after a header of about 120, so this is 13 million points, far above
// the largest sweep (a sweep of a million points writes 81 MB); the rest of a longer file is not read.
constexpr std::size_t kMaxResultsBytes = std::size_t{1} << 30;

// One line read of at most 99 characters from pos: it takes the characters up to the next line break
// (LF, or CR LF) and the break itself. A longer line is taken only in part, its first 99 characters,
// and the next read goes on from there.
std::size_t SkipLine(std::string_view text, std::size_t pos) { return SkipLineText(text, pos, kMaxLineCharacters).end; }

// Reads one record of four reals (frequency GHz, |S11| dB, |S12| dB, phase rad) with free white space
// before each. The record is usable only when at least one character follows its last number: a
// record whose reading meets the end of the file, or text that is not a number, ends the reading.
bool ReadRecord(std::string_view text, std::size_t& pos, double& frequency, double& phase) {
  double scratch = 0.0;
  double* const targets[4] = {&frequency, &scratch, &scratch, &phase};
  for (double* target : targets) {
    pos = SkipWhiteSpace(text, pos);
    if (!ParseReal(text, pos, *target)) return false;
  }
  return pos < text.size();
}

// Appends text right-aligned in a field of 22 characters (in full when it is longer).
void AppendField(std::string& out, std::string_view text) { AppendRightAligned(out, text, kFieldWidth); }

// Appends value in fixed-point notation with 5 decimals, right-aligned in a field of 22 characters.
void AppendNumberField(std::string& out, double value) {
  char field[kLongestFixedField];
  const char* const end = PutFixedField(field, value, kDecimals, kFieldWidth);
  out.append(field, static_cast<std::size_t>(end - field));
}

}  // namespace

std::string GroupDelayTextOf(const std::string& resultsPath) {
  // The results file is read whole, in binary mode, so that LF and CR LF line breaks read alike,
  // but never beyond what a results file of a real sweep holds: whatever the path names (a device
  // that never ends, a file that keeps growing), the reading stops there.
  std::string content;
  bool readable = false;
  {
    std::ifstream in(resultsPath, std::ios::binary);
    if (in.is_open()) {
      char buffer[65536];
      while (content.size() < kMaxResultsBytes && in) {
        in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, kMaxResultsBytes - content.size())));
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
      }
      readable = !in.bad();
    }
  }
  if (!readable) return std::string();
  return FormatGroupDelay(content).value_or(std::string());
}

bool OpenGroupDelayFile(ReplacementFile& file, const std::string& groupDelayPath, MessageSink& sink) {
  if (file.Open(groupDelayPath)) return true;
  sink.Report({CannotCreateText("group delay file", groupDelayPath, file.readOnly()), kAnalysisCaption});
  return false;
}

bool FinishGroupDelayFile(ReplacementFile& file, std::string_view text, MessageSink& sink) {
  if (file.Write(text) && file.Finish()) return true;
  ReportGroupDelayWriteError(file.target(), sink);
  return false;
}

void ReportGroupDelayWriteError(const std::string& groupDelayPath, MessageSink& sink) {
  sink.Report({"Error writing the group delay file\n" + groupDelayPath, kAnalysisCaption});
}

void ComputeGroupDelay(const std::string& resultsPath, const std::string& groupDelayPath, MessageSink& sink) {
  WriteGroupDelayFile(groupDelayPath, GroupDelayTextOf(resultsPath), sink);
}

std::optional<std::string> FormatGroupDelay(std::string_view text) {
  // Header: skip the title line, read the count, skip the rest of its line and the next three lines.
  // Without a count there is nothing to report: the group-delay file stays empty.
  std::size_t pos = SkipLine(text, 0);
  pos = SkipWhiteSpace(text, pos);
  int pointCount = 0;
  if (!ParseInteger(text, pos, pointCount)) return std::nullopt;
  for (int line = 0; line < 4; ++line) pos = SkipLine(text, pos);

  std::string out = "Number of frequency points :\n";
  AppendIntegerText(out, pointCount);
  out += "\n\n";
  AppendField(out, "Freq. (GHz)");
  AppendField(out, "Group Delay (ns)");
  out += "\n\n";

  double previousFrequency = 0.0;
  double previousPhase = 0.0;
  double frequency = 0.0;
  double phase = 0.0;
  bool more = ReadRecord(text, pos, previousFrequency, previousPhase) && ReadRecord(text, pos, frequency, phase);
  while (more) {
    const double deltaF = (frequency - previousFrequency) * 1e9;
    // Only a pair whose phases are non-zero and of one sign gives a line: a pair across the jump
    // between +pi and -pi or across zero is skipped, and so is a pair without a frequency step.
    if (previousPhase * phase > 0.0 && deltaF != 0.0) {
      const double delay = std::fabs((phase - previousPhase) / (2.0 * kPi * deltaF));
      AppendNumberField(out, frequency);
      AppendNumberField(out, delay * 1e9);
      out += '\n';
    }
    previousFrequency = frequency;
    previousPhase = phase;
    more = ReadRecord(text, pos, frequency, phase);
  }
  return out;
}

void WriteGroupDelayFile(const std::string& groupDelayPath, std::string_view text, MessageSink& sink) {
  ReplacementFile file;
  if (!OpenGroupDelayFile(file, groupDelayPath, sink) || !FinishGroupDelayFile(file, text, sink)) return;
  if (!file.Commit()) ReportGroupDelayWriteError(groupDelayPath, sink);
}

void WriteEmptyGroupDelayFile(const std::string& groupDelayPath, MessageSink& sink) {
  WriteGroupDelayFile(groupDelayPath, "", sink);
}

}  // namespace korvane
