/*
 * Reads, applies and checks the counts that an extended analysis runs with. ParseAnalysisCounts
 * turns "B/K/M" text into counts, ApplyExtendedCounts puts these or raised defaults into the
 * structure and marks it extended, and CheckExtendedLimits then holds the result against the
 * ceilings before the general consistency check. Parsing returns its error as text, while the
 * other two report to the sink and return false.
 */
#include "model/extended_counts.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "base/number_text.h"

namespace korvane {

namespace {

// One count of the "B/K/M" text: digits only.
bool ParseCount(std::string_view text, int& value) {
  // An empty text is turned away first, since front() below needs a character.
  if (text.empty()) return false;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12a" fails, and a number too large for int fails through
  // ec. from_chars accepts a minus sign, hence the explicit test, which also refuses "-0".
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && text.front() != '-' &&
         text.front() != '+';
}

// One row of a limit table: the name used in messages, the count and the largest value allowed.
struct CountLimit {
  const char* words;
  int value;
  int ceiling;
};

// Returns false in every case, so a caller can report and fail in one statement.
bool ReportOverCeiling(MessageSink& sink, const CountLimit& limit) {
  sink.Report({"Inconsistent structure data:\n" + std::string(limit.words) + " = " + IntegerText(limit.value) +
                   " (the extended analysis allows at most " + IntegerText(limit.ceiling) + ")",
               kAnalysisCaption});
  return false;
}

}  // namespace

std::string ParseAnalysisCounts(const std::string& text, AnalysisCounts& counts) {
  const std::size_t first = text.find('/');
  const std::size_t second = first == std::string::npos ? std::string::npos : text.find('/', first + 1);
  const std::string form = "the counts '" + text + "' must be B/K/M: basis functions, kernel elements and modes";
  // Exactly two slashes are required: "8/20" and "8/20/4/1" both get the form message.
  if (second == std::string::npos || text.find('/', second + 1) != std::string::npos) return form;
  const std::string_view all(text);
  // Parsed into a local, so the caller's counts stay untouched unless every check passes.
  AnalysisCounts read;
  if (!ParseCount(all.substr(0, first), read.basis) ||
      !ParseCount(all.substr(first + 1, second - first - 1), read.kernel) ||
      !ParseCount(all.substr(second + 1), read.modes)) {
    return form + ", each a whole number";
  }
  const CountLimit limits[] = {{"basis functions", read.basis, kExtendedBasisLimit},
                               {"kernel elements", read.kernel, kExtendedKernelLimit},
                               {"modes", read.modes, kExtendedModeLimit}};
  for (const CountLimit& limit : limits) {
    if (limit.value < 1 || limit.value > limit.ceiling) {
      return "the counts '" + text + "' give " + IntegerText(limit.value) + " " + limit.words + " (must be from 1 to " +
             IntegerText(limit.ceiling) + ")";
    }
  }
  // "40/30/10" is refused with 40 as the least kernel count, the larger of the other two.
  if (read.kernel < read.basis || read.kernel < read.modes) {
    return "the counts '" + text + "' give " + IntegerText(read.kernel) +
           " kernel elements (must be at least the basis functions and the modes, " +
           IntegerText(std::max(read.basis, read.modes)) + ")";
  }
  counts = read;
  return {};
}

std::string AnalysisCountsText(const AnalysisCounts& counts) {
  return IntegerText(counts.basis) + "/" + IntegerText(counts.kernel) + "/" + IntegerText(counts.modes);
}

bool ApplyExtendedCounts(StructureDescription& s, const std::optional<AnalysisCounts>& counts, MessageSink& sink) {
  // The file's counts are checked even when others are given, and before anything is changed, so a
  // failure leaves s as it was. The zero ceilings are not read here.
  const CountLimit fileCounts[] = {{"number of modes", s.modeCount, 0},
                                   {"number of basis functions", s.basisCount, 0},
                                   {"number of kernel elements", s.kernelCount, 0}};
  for (const CountLimit& count : fileCounts) {
    if (count.value < 1) {
      sink.Report({"Inconsistent structure data:\n" + std::string(count.words) + " = " + IntegerText(count.value) +
                       " (must be at least 1)",
                   kAnalysisCaption});
      return false;
    }
  }
  if (counts) {
    // Given counts are taken without a check against the ceilings; CheckExtendedLimits does that.
    s.basisCount = counts->basis;
    s.kernelCount = counts->kernel;
    s.modeCount = counts->modes;
  } else {
    // A file with 20 basis functions is raised to 100, while one with 150 keeps 150.
    s.basisCount = std::max(s.basisCount, kExtendedMinimumBasis);
    s.modeCount = std::max(s.modeCount, kExtendedMinimumModes);
    s.kernelCount = kExtendedKernelLimit;
  }
  s.extended = true;
  return true;
}

bool CheckExtendedLimits(const StructureDescription& s, MessageSink& sink) {
  const CountLimit limits[] = {{"number of basis functions", s.basisCount, kExtendedBasisLimit},
                               {"number of kernel elements", s.kernelCount, kExtendedKernelLimit},
                               {"number of modes", s.modeCount, kExtendedModeLimit},
                               {"number of discontinuities", s.discontinuityCount, kExtendedDiscontinuityLimit}};
  for (const CountLimit& limit : limits) {
    // A count equal to its ceiling passes. The first one above ends the check, so one message is
    // reported at a time.
    if (limit.value > limit.ceiling) return ReportOverCeiling(sink, limit);
  }
  return CheckStructureConsistency(s, sink);
}

}  // namespace korvane
