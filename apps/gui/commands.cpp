/*
 * Looks up the status-bar hint of a command by scanning a fixed table in order. An id without an
 * entry gives an empty string, which the hint pane shows as no hint.
 */
#include "gui/commands.h"

namespace korvane::gui {

namespace {

struct HintEntry {
  int id;
  const char* text;
};

// The string table of the hints, one string per command id.
constexpr HintEntry kHintTable[] = {
    {kCmAnalyse, "Analyzes a VELD structure"},
    {kCmExit, "Exits the application"},
    {kCmAbout, "Gives information about the application"},
    {kCmOpenResults, "Shows the response of an existing results file"},
    {kCmExtendedAccuracy, "Analyzes beyond the structure file's capacities, with counts chosen for each junction"},
    {kCmFastSweep, "Fits the sweep from a few exact points, each point within 1e-4 of the exact one"},
};

}  // namespace

QString HintString(int id) {
  for (const HintEntry& entry : kHintTable) {
    if (entry.id == id) {
      // The longest hint here has 85 characters, so the cut at 127 shortens none.
      return QString::fromLatin1(entry.text).left(kMaxHintLength);
    }
  }
  return QString();
}

}  // namespace korvane::gui
