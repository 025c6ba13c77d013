// Malformed structure files through the whole analysis run: each must give its one message, its
// result and its results file, and nothing it writes may hold a NaN or an infinity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runs/analysis_run.h"
#include "runs/drawn_progress.h"
#include "post/group_delay.h"
#include "support/output_files.h"
#include "support/test_support.h"

using namespace korvane;

namespace {

using testing_support::GroupDelayFileHeader;
using testing_support::HoldsNanOrInfinity;
using testing_support::MessageRecorder;
using testing_support::ReadWholeFile;
using testing_support::RecordingDrawingContext;
using testing_support::ResultsFileHeader;
using testing_support::ShownMessage;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;
using testing_support::WriteWholeFile;

// What a run must leave behind.
struct Expectation {
  std::string name;
  int result = 0;
  std::string resultsState;  // "empty", "header M" or "data M K"
  std::vector<ShownMessage> messages;
};

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The manifest tests/data/bad/expected.txt: file | result | results file | caption | message.
std::vector<Expectation> ReadManifest() {
  std::istringstream in(ReadWholeFile(TestDataPath("bad/expected.txt")));
  std::vector<Expectation> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, '|')) fields.push_back(Trim(field));
    while (fields.size() < 5) fields.emplace_back();
    Expectation e;
    e.name = fields[0];
    e.result = std::stoi(fields[1]);
    e.resultsState = fields[2];
    if (!fields[3].empty() || !fields[4].empty()) e.messages.push_back({Unescape(fields[4]), fields[3]});
    table.push_back(e);
  }
  return table;
}

// The messages as one text, each as "caption: text" on its own line, for readable comparisons.
std::string Describe(const std::vector<ShownMessage>& messages) {
  std::string text;
  for (const ShownMessage& message : messages) text += message.caption + ": " + message.text + "\n";
  return text;
}

// Counts the data lines after the header; every line must be four 20-character fields.
int CountDataLines(const std::string& data) {
  int count = 0;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t end = data.find('\n', pos);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unterminated data line";
      break;
    }
    const std::string line = data.substr(pos, end - pos);
    EXPECT_EQ(line.size(), 80u) << line;
    for (std::size_t field = 0; field + 20 <= line.size(); field += 20) {
      std::istringstream value(line.substr(field, 20));
      value.imbue(std::locale::classic());
      double number = 0.0;
      EXPECT_TRUE(value >> number) << line;
    }
    ++count;
    pos = end + 1;
  }
  return count;
}

// Analyses structurePath into a fresh folder, derives the group delay, and checks everything the
// run leaves behind against expected.
void CheckRun(const std::string& structurePath, const Expectation& expected) {
  SCOPED_TRACE(expected.name);
  TemporaryFolder output;
  const std::string resultsPath = output.File("out.spv");
  const std::string groupDelayPath = output.File("out.gdv");
  RecordingDrawingContext dc;
  DrawnProgress progress(dc, 0, 0, 400, 300);
  MessageRecorder recorder;

  const int result = AnalyseStructure(structurePath, resultsPath, progress, recorder);
  EXPECT_EQ(result, expected.result);
  EXPECT_EQ(Describe(recorder.messages()), Describe(expected.messages));

  bool exists = false;
  const std::string results = ReadWholeFile(resultsPath, &exists);
  ASSERT_TRUE(exists);
  EXPECT_FALSE(HoldsNanOrInfinity(results)) << results;

  std::istringstream state(expected.resultsState);
  std::string kind;
  long long intervals = 0;
  int lines = 0;
  state >> kind >> intervals >> lines;
  if (kind == "empty") {
    EXPECT_EQ(results, "");
  } else if (kind == "header") {
    EXPECT_EQ(results, ResultsFileHeader(intervals));
  } else {
    ASSERT_EQ(kind, "data");
    const std::string header = ResultsFileHeader(intervals);
    ASSERT_EQ(results.substr(0, header.size()), header);
    EXPECT_EQ(CountDataLines(results.substr(header.size())), lines);
  }
  // A run that stops does so before the sweep and draws nothing; a sweep draws every point.
  EXPECT_EQ(dc.drawn.size(), static_cast<std::size_t>(kind == "data" ? lines : 0));

  // The text of the file analysed from memory gives the same results file and messages.
  if (std::filesystem::is_regular_file(structurePath)) {
    const std::string text = ReadWholeFile(structurePath);
    RecordingDrawingContext textDc;
    DrawnProgress textProgress(textDc, 0, 0, 400, 300);
    MessageRecorder textRecorder;
    EXPECT_EQ(AnalyseStructureText(text, output.File("text.spv"), textProgress, textRecorder), result);
    EXPECT_EQ(ReadWholeFile(output.File("text.spv")), results);
    EXPECT_EQ(textRecorder.messages(), recorder.messages());
    EXPECT_EQ(textDc.drawn, dc.drawn);
  }

  // The group delay of whatever the run left: empty after an empty results file, else the header
  // and at most one line per pair of points.
  ComputeGroupDelay(resultsPath, groupDelayPath, recorder);
  EXPECT_EQ(recorder.messages().size(), expected.messages.size());
  const std::string groupDelay = ReadWholeFile(groupDelayPath, &exists);
  ASSERT_TRUE(exists);
  EXPECT_FALSE(HoldsNanOrInfinity(groupDelay)) << groupDelay;
  if (kind == "empty") {
    EXPECT_EQ(groupDelay, "");
  } else {
    const std::string header = GroupDelayFileHeader(intervals);
    ASSERT_EQ(groupDelay.substr(0, header.size()), header);
    const auto dataLines =
        std::count(groupDelay.begin() + static_cast<std::ptrdiff_t>(header.size()), groupDelay.end(), '\n');
    EXPECT_LE(dataLines, std::max(lines - 1, 0));
  }
}

TEST(BadInput, EveryFileOfTheCorpusGivesItsMessageAndResultsFile) {
  const std::vector<Expectation> table = ReadManifest();
  ASSERT_GT(table.size(), 100u);
  std::set<std::string> listed;
  for (const Expectation& e : table) {
    EXPECT_TRUE(listed.insert(e.name).second) << "listed twice: " << e.name;
    CheckRun(TestDataPath("bad/" + e.name), e);
  }
  // No file of the corpus goes untested.
  for (const auto& entry : std::filesystem::directory_iterator(TestDataPath("bad"))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".iv") {
      EXPECT_TRUE(listed.count(name)) << "not in expected.txt: " << name;
    }
  }
}

// The lines of the corpus's reference file (a valid single iris, four intervals).
std::vector<std::string> ReferenceLines() {
  std::istringstream in(ReadWholeFile(TestDataPath("bad/reference.iv")));
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The reference file with line number (1-based) replaced.
std::string ReferenceWith(int number, const std::string& line) {
  std::vector<std::string> lines = ReferenceLines();
  lines.at(static_cast<std::size_t>(number - 1)) = line;
  return Join(lines);
}

// Bytes of a fixed pseudo-random sequence, none of them a line break.
std::string Garbage(std::size_t size) {
  std::string bytes;
  std::uint32_t state = 12345u;
  while (bytes.size() < size) {
    state = state * 1664525u + 1013904223u;
    const char c = static_cast<char>(state >> 24);
    if (c != '\n') bytes += c;
  }
  return bytes;
}

Expectation FileError(const std::string& name, const std::string& text) {
  return {name, 0, "empty", {{"Error in the structure file:\n" + text, "VELD Analysis"}}};
}

TEST(BadInput, GeneratedInputs) {
  using namespace std::string_literals;
  const std::string longText(10000, 'x');
  std::string allBytes;
  for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
  struct Case {
    std::string content;
    Expectation expected;
  };
  const std::vector<Case> cases = {
      {longText + "\n" + Join(ReferenceLines()), FileError("long title line", "line 1 is longer than 98 characters")},
      {ReferenceWith(4, "8 " + longText),
       FileError("long comment after a count", "line 4 is longer than 98 characters")},
      {ReferenceWith(23, longText), FileError("long label line of the tail", "line 23 is longer than 97 characters")},
      {Garbage(5000), FileError("binary garbage", "line 1 is longer than 98 characters")},
      {allBytes, FileError("every byte value", "line 2 is longer than 98 characters")},
      {std::string("\0\xff\x01\n\x80\x81\n\xfe\n\0 8\n"s),
       FileError("garbage lines", "number of basis functions expected on line 4")},
  };
  for (const Case& c : cases) {
    TemporaryFolder folder;
    const std::string path = folder.File("generated.iv");
    WriteWholeFile(path, c.content);
    CheckRun(path, c.expected);
  }
}

// The results file of one run of the structure file at path.
std::string ResultsOf(const std::string& path) {
  TemporaryFolder output;
  NoProgress progress;
  MessageRecorder recorder;
  EXPECT_EQ(AnalyseStructure(path, output.File("out.spv"), progress, recorder), 1) << path;
  EXPECT_TRUE(recorder.messages().empty()) << path;
  return ReadWholeFile(output.File("out.spv"));
}

TEST(BadInput, FilesThatDifferOnlyInFormReadAsTheReference) {
  const std::string reference = ResultsOf(TestDataPath("bad/reference.iv"));
  for (const std::string name : {"crlf.iv", "no_final_line_break.iv", "port_order_int_min.iv"}) {
    EXPECT_EQ(ResultsOf(TestDataPath("bad/" + name)), reference) << name;
  }
  TemporaryFolder folder;
  WriteWholeFile(folder.File("comment.iv"), ReferenceWith(40, "0 " + std::string(10000, 'x')));
  EXPECT_EQ(ResultsOf(folder.File("comment.iv")), reference);
}

TEST(BadInput, PathsThatAreNotReadableFiles) {
  TemporaryFolder folder;
  const std::string directory = folder.File("folder.iv");
  std::filesystem::create_directory(directory);
  const std::string missing = folder.File("missing.iv");
  for (const std::string& path : {directory, missing}) {
    CheckRun(path, {path, 0, "empty", {{"Cannot open the structure file\n" + path, "VELD Analysis"}}});
  }
}

}  // namespace
