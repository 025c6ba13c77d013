#pragma once

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace korvane::gui {

// Registers the program's resource file (shell.qrc). It lives in a static library, so it must be
// registered explicitly; repeated calls do nothing.
void InitShellResources();

// The tool bar glyph bitmap id (202 or 205) as stored: 20 x 20, 16 colours, light grey background.
QImage GlyphBitmap(int id);

// The glyph as a tool bar button shows it: the light grey background around the drawing
// (the grey reachable from the border) becomes transparent, so that the button face shows there.
QPixmap ButtonGlyph(int id);

// The frame's icon "ICONO" (16 x 16).
QIcon ApplicationIcon();

// The busy cursor "BUSY": the 32 x 32 hourglass with its hot spot at (15, 16).
QCursor BusyCursor();

// Hot spot of the busy cursor.
inline constexpr int kBusyCursorHotX = 15;
inline constexpr int kBusyCursorHotY = 16;

}  // namespace korvane::gui
