/*
 * Loads the desktop program's pictures from the Qt resource file built into it. Each loader
 * registers that file first, ButtonGlyph by way of GlyphBitmap, so callers need no set-up call of
 * their own.
 */
#include "gui/shell_resources.h"

#include <QString>
#include <utility>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterShellResourceFile() { Q_INIT_RESOURCE(shell); }

namespace korvane::gui {

void InitShellResources() {
  // The static's initialiser runs once however often this is called; the comma expression gives it
  // a value.
  static const bool registered = (RegisterShellResourceFile(), true);
  (void)registered;
}

QImage GlyphBitmap(int id) {
  InitShellResources();
  return QImage(QStringLiteral(":/korvane/bitmap/%1").arg(id));
}

QPixmap ButtonGlyph(int id) {
  // ARGB32 lets setPixel store a transparent colour; a null image stays null here and ends as an
  // empty pixmap.
  QImage image = GlyphBitmap(id).convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) {
    return QPixmap();
  }
  // Flood fill of the background from every border pixel of the background colour (4-connected).
  const QRgb background = qRgb(192, 192, 192);
  const int width = image.width();
  const int height = image.height();
  std::vector<std::pair<int, int>> pending;
  auto visit = [&](int x, int y) {
    // Clearing a pixel also marks it as visited: it no longer equals the background, so it is
    // queued once.
    if (x >= 0 && y >= 0 && x < width && y < height && image.pixel(x, y) == background) {
      image.setPixel(x, y, qRgba(0, 0, 0, 0));
      pending.emplace_back(x, y);
    }
  };
  for (int x = 0; x < width; ++x) {
    visit(x, 0);
    visit(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    visit(0, y);
    visit(width - 1, y);
  }
  while (!pending.empty()) {
    const auto [x, y] = pending.back();
    pending.pop_back();
    visit(x + 1, y);
    visit(x - 1, y);
    visit(x, y + 1);
    visit(x, y - 1);
  }
  return QPixmap::fromImage(image);
}

QIcon ApplicationIcon() {
  InitShellResources();
  return QIcon(QStringLiteral(":/korvane/icon/ICONO"));
}

QCursor BusyCursor() {
  InitShellResources();
  return QCursor(QPixmap(QStringLiteral(":/korvane/cursor/BUSY")), kBusyCursorHotX, kBusyCursorHotY);
}

}  // namespace korvane::gui
