#pragma once

#include <string>

namespace korvane::gui {

// The desktop program's message boxes: each message of the analysis is a real modal box with no
// owner window, no icon, the caption as its title, the text, and a single OK button; it returns
// once the box is dismissed.
void ShowGuiMessageBox(const std::string& text, const std::string& caption);

// Makes ShowGuiMessageBox the message-box service of the analysis (platform/message_box.h).
void InstallGuiMessageBox();

// Restores the default service (standard error), before the application object goes.
void RemoveGuiMessageBox();

}  // namespace korvane::gui
