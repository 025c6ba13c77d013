#pragma once

namespace korvane {

// Makes sure the process has the application object that drawing pages needs. When it has none, one
// is created for the rest of the process on the offscreen platform (unless QT_QPA_PLATFORM names
// another), so that pages are drawn the same with or without a display or window manager, and Qt's
// own warnings and notes stay off standard error.
void EnsurePlotApplication();

}  // namespace korvane
