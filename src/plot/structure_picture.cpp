/*
 * Takes a structure file through reading, checking and preparation, then turns the prepared
 * structure into an outline and a caption. Each stage runs only if the one before it succeeded,
 * and a failure ends with one line of explanation. The title comes from the raw text, the geometry
 * and caption from the prepared structure.
 */
#include "plot/structure_picture.h"

#include <optional>
#include <vector>

#include "analysis/analysis_setup.h"
#include "base/message_sink.h"
#include "base/number_text.h"
#include "formats/text_lines.h"
#include "model/structure.h"

namespace korvane {

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

// Without a line break, find gives npos and substr takes the whole text.
std::string FirstTitleLine(const std::string& text) {
  const std::size_t end = text.find('\n');
  return std::string(Trimmed(std::string_view(text).substr(0, end)));
}

bool LoadStructurePicture(const std::string& path, StructurePicture& picture, std::string& problem,
                          double cornerRadiusMm) {
  // Cleared first, so a failed load leaves an empty picture and not the previous one.
  picture = StructurePicture{};
  std::string text;
  ReadReport report;
  if (!ReadFileForReadback(path, "structure file", text, report)) {
    problem = report.message;
    return false;
  }
  // The picture is of the geometry alone, so a file whose counts only the extended analysis takes
  // (a designed filter) is drawn too: it is checked as an extended run checks it.
  CollectingMessageSink messages;
  StructureDescription read;
  std::optional<PreparedStructure> prepared;
  RunOptions extended;
  extended.extended = true;
  // The check sees only text that was read; if either step fails, prepared stays empty. The move
  // gives up read, so later code must use prepared->structure().
  if (ReadStructureText(text, read, messages) && CheckStructureForRun(read, extended, messages)) {
    prepared = PrepareStructure(std::move(read), messages);
  }
  if (!prepared) {
    // Only the first collected message is reported, with its line breaks turned into spaces.
    problem = path + ": " + (messages.messages.empty() ? "cannot be read" : OneLine(messages.messages.front().text));
    return false;
  }
  const StructureDescription& s = prepared->structure();
  picture.title = FirstTitleLine(text);
  const int sections = s.cascadeCount + 1;
  std::vector<double> widths, lengths, offsets;
  for (int i = 0; i < sections; ++i) {
    // Lengths are scaled by 1000 to the millimetres of the outline: 0.02 becomes 20.
    widths.push_back(s.sectionWidth[i] * 1000.0);
    lengths.push_back(s.sectionLength[i] * 1000.0);
    if (i + 1 < sections) offsets.push_back(s.offset[i] * 1000.0);
  }
  picture.outline = BuildOutline(widths, lengths, offsets, s.guideHeight * 1000.0, cornerRadiusMm);
  std::string caption = "As analysed, in mm: sections 0 to " + std::to_string(s.cascadeCount);
  // With cascadeCount 3 and discontinuityCount 5 the caption reads "sections 0 to 3 of 0 to 5".
  if (s.cascadeCount < s.discontinuityCount) {
    caption += " of 0 to " + std::to_string(s.discontinuityCount);
  }
  caption += "; height " + ReportNumberText(s.guideHeight * 1000.0, 3) + " mm";
  if (cornerRadiusMm > 0.0) caption += "; corners milled with radius " + ReportNumberText(cornerRadiusMm, 3) + " mm";
  if (s.thermalFactor != 1.0) caption += "; thermal expansion factor " + ReportNumberText(s.thermalFactor, 6);
  if (s.portOrder == 2) {
    // With 5 discontinuities, number 0 in the picture is the file's 4 - 0 = 4.
    caption +=
        "; reversed (port order 2): discontinuity d is the file's " + std::to_string(s.discontinuityCount - 1) + " - d";
  }
  picture.caption = caption;
  return true;
}

}  // namespace korvane
