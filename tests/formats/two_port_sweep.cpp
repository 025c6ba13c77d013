/*
 * Gives the format tests their input and reads their output back. SweepTwoPort prepares a
 * structure file, characterises it and analyses its sweep, and Response joins the stored points
 * with a description of the source. In the other direction ParseTouchstoneNumbers splits a text
 * with Lines and converts the words with Numbers.
 */
#include "two_port_sweep.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>

#include "analysis/analyse_points.h"
#include "analysis/characterisation.h"
#include "analysis/frequency_workspace.h"

namespace testing_support {

// Dereferences prepared and characterisation, so both steps of SweepTwoPort must have succeeded.
// The points are copied, so a test can reorder them in the response without changing the sweep.
korvane::TwoPortResponse TwoPortSweep::Response(const std::string& origin) const {
  return {korvane::DescribeSource(*prepared, *characterisation, origin), points};
}

TwoPortSweep SweepTwoPort(const std::string& path) {
  TwoPortSweep sweep;
  korvane::CollectingMessageSink sink;
  sweep.prepared = korvane::PreparedStructure::FromFile(path, sink);
  // The checks are non-fatal, as the ASSERT macros need a function returning void; the early
  // returns hand back a sweep whose later fields are empty.
  EXPECT_TRUE(sink.messages.empty()) << path;
  if (!sweep.prepared) return sweep;
  const auto characterisation = korvane::Characterise(*sweep.prepared, sink, {.fullTwoPort = true});
  sweep.characterisation = characterisation;
  EXPECT_TRUE(characterisation) << path;
  if (!characterisation) return sweep;
  korvane::FrequencyWorkspace workspace(*sweep.prepared);
  korvane::AnalysePoints(*sweep.prepared, *characterisation,
                         korvane::PointFrequencies::SweepOf(sweep.prepared->structure()), korvane::RunControl(),
                         [&](long long, const korvane::PointResult& point) {
                           sweep.points.push_back(point);
                           return true;
                         },
                         workspace);
  return sweep;
}

namespace {

std::vector<double> Numbers(std::istringstream& in) {
  std::vector<double> numbers;
  std::string word;
  while (in >> word) {
    double value = 0.0;
    const std::from_chars_result result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must convert: "1.5x" stops at the x and fails. std::from_chars ignores the
    // locale.
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == word.data() + word.size()) << word;
    numbers.push_back(value);
  }
  return numbers;
}

}  // namespace

TouchstoneNumbers ParseTouchstoneNumbers(const std::string& text) {
  TouchstoneNumbers numbers;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string first;
    in >> first;
    std::string word;
    if (line.rfind("! Gamma ", 0) == 0) {
      in >> word;
      numbers.gamma.push_back(Numbers(in));
    } else if (line.rfind("! Port Impedance ", 0) == 0) {
      in >> word >> word;
      numbers.impedance.push_back(Numbers(in));
    } else if (!first.empty() && first[0] != '!' && first[0] != '#') {
      // The frequency stays text so that tests can compare its digits.
      numbers.frequencyTexts.push_back(first);
      numbers.data.push_back(Numbers(in));
    }
  }
  return numbers;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without LF still counts, while a final LF adds no empty line after it.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace testing_support
