#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "base/message_sink.h"

namespace korvane {

// The message-box service of the front ends: a modal box with a text, a caption and a single OK
// button, with no owner window, that returns when it is dismissed. The core reports to a
// MessageSink; the front ends pass the MessageBoxSink, which calls ShowMessageBox, and each installs
// how a box is shown (the desktop program a real dialog, the command-line tool a line on standard
// error).
using MessageBoxHandler = std::function<void(const std::string& text, const std::string& caption)>;

// Shows one message box through the installed handler (standard error when none is installed).
void ShowMessageBox(const std::string& text, const std::string& caption);

// Installs handler (an empty one restores the default) and returns the one it replaces.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// Writes one box as the caption, ": ", the text with its own line breaks, and a line break.
void WriteMessageBoxLine(std::ostream& out, const std::string& text, const std::string& caption);

}  // namespace korvane
