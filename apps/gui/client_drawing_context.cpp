#include "gui/client_drawing_context.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <utility>

#include "gui/draw_window.h"

namespace korvane::gui {

namespace {

DrawTextObserver& InstalledObserver() {
  static DrawTextObserver observer;
  return observer;
}

// An empty (transparent) surface of the window's size, in device pixels.
QImage EmptySurface(const TDrawWindow& window) {
  const qreal ratio = window.devicePixelRatioF();
  QImage surface(window.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::transparent);
  return surface;
}

}  // namespace

QFont BusyFont() {
  static const QFont font = [] {
    QFont busy(QStringLiteral("Liberation Serif"));
    busy.setBold(true);
    busy.setItalic(false);
    busy.setUnderline(false);
    busy.setStrikeOut(false);
    // Sizes snap to whole pixels, so not every line height exists: keep the largest size whose
    // line height does not exceed the wanted one, stopping at an exact match.
    int chosen = 1;
    for (int pixelSize = 1; pixelSize <= 4 * kBusyFontLineHeight; ++pixelSize) {
      busy.setPixelSize(pixelSize);
      const int height = QFontMetrics(busy).height();
      if (height > kBusyFontLineHeight) break;
      chosen = pixelSize;
      if (height == kBusyFontLineHeight) break;
    }
    busy.setPixelSize(chosen);
    return busy;
  }();
  return font;
}

DrawTextObserver SetDrawTextObserver(DrawTextObserver observer) {
  return std::exchange(InstalledObserver(), std::move(observer));
}

TClientDrawingContext::TClientDrawingContext(TDrawWindow* window) : window_(window), font_(BusyFont()) {
  if (window_ != nullptr) {
    window_->SetSurface(EmptySurface(*window_));
  }
}

TClientDrawingContext::~TClientDrawingContext() {
  if (window_ != nullptr) {
    window_->SetSurface(QImage());
  }
}

void TClientDrawingContext::DrawText(int x, int y, std::string_view text) {
  if (window_ != nullptr) {
    QImage surface = window_->TakeSurface();
    // A window grown while a message box of the run let it be resized: grow the surface with it,
    // keeping what is drawn.
    const QSize needed = window_->size() * window_->devicePixelRatioF();
    if (surface.isNull() || needed.width() > surface.width() || needed.height() > surface.height()) {
      QImage larger = EmptySurface(*window_);
      if (!surface.isNull()) {
        QPainter copy(&larger);
        copy.drawImage(0, 0, surface);
      }
      surface = std::move(larger);
    }

    const QString shown = QString::fromLocal8Bit(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    const QFontMetrics metrics(font_, &surface);
    // The box of the text: its cell (advance by line height) and wherever its ink reaches.
    const QRect cell(x, y, metrics.horizontalAdvance(shown), metrics.height());
    const QRect box = cell.united(metrics.boundingRect(shown).translated(x, y + metrics.ascent()));
    {
      QPainter painter(&surface);
      painter.setFont(font_);
      painter.fillRect(box, Qt::white);
      painter.setPen(Qt::black);
      painter.drawText(QPoint(x, y + metrics.ascent()), shown);
    }
    window_->SetSurface(std::move(surface));
    // The event loop does not run during an analysis: paint now rather than schedule it.
    window_->repaint(box);
  }
  if (const DrawTextObserver& observer = InstalledObserver()) {
    observer(x, y, text);
  }
}

}  // namespace korvane::gui
