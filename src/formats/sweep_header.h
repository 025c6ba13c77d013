#pragma once

#include <string>
#include <vector>

#include "formats/read_report.h"
#include "formats/text_lines.h"

namespace korvane {

// The five-line header that the results file and the group-delay file share: the line
// "Number of frequency points :", the interval count M, an empty line, the column titles, an empty
// line. The data begin on line 6.
struct SweepHeaderKind {
  const char* what;                 // "results file"
  std::vector<const char*> titles;  // its column titles, in order
};

// The results file's header, and the group-delay file's.
const SweepHeaderKind& ResultsHeaderKind();
const SweepHeaderKind& GroupDelayHeaderKind();

// Number of header lines.
inline constexpr std::size_t kSweepHeaderLines = 5;

// Checks that text's header is one of kind and reads M. Returns false with a failed report that
// says what is wrong and on which line (empty file, a header that stops, another kind of file).
bool ReadSweepHeader(const TextLines& text, const std::string& path, const SweepHeaderKind& kind, int& intervalCount,
                     ReadReport& report);

}  // namespace korvane
