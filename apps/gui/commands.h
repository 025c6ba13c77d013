#pragma once

#include <QString>

namespace korvane::gui {

// Command ids of the desktop program. Each is also the id of its status-bar hint string and,
// for the commands on the tool bar, of its glyph.
inline constexpr int kCmAnalyse = 202;           // File > Analyze, first tool bar button
inline constexpr int kCmExit = 203;              // File > Exit (no glyph)
inline constexpr int kCmAbout = 205;             // Help > About, second tool bar button
inline constexpr int kCmOpenResults = 206;       // File > Open results (no glyph)
inline constexpr int kCmExtendedAccuracy = 207;  // Options > Extended accuracy, checkable (no glyph)
inline constexpr int kCmFastSweep = 208;         // Options > Fast sweep, checkable (no glyph)

// Id of the About box.
inline constexpr int kAboutDialogId = 211;

// Longest hint shown: the string is loaded into a buffer of 128 characters, terminator included.
inline constexpr int kMaxHintLength = 127;

// The hint string whose id is id, cut to kMaxHintLength characters; empty when there is none.
QString HintString(int id);

}  // namespace korvane::gui
