/*
 * Dispatches the client window's commands and keeps its close rule, its two analysis options and
 * the image an analysis draws on. ProcessCommand leads from a command id to its handler. The two
 * option commands go through a setter that changes the member, saves it and then emits the new
 * check state. Exit takes the ordinary close path, so closeEvent can still refuse it.
 */
#include "gui/draw_window.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPalette>
#include <utility>

#include "gui/about_dialog.h"
#include "gui/commands.h"
#include "gui/shell_settings.h"

namespace korvane::gui {

TDrawWindow::TDrawWindow(QWidget* parent) : QWidget(parent) {
  // The default window background of the platform: the Base colour, white.
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // A client window closed by Exit is destroyed; the frame then closes itself.
  setAttribute(Qt::WA_DeleteOnClose);
  // No check state is emitted for the loaded values, since nothing can be connected to this object
  // yet; whoever shows the check marks has to read the two getters first.
  extendedAccuracy_ = LoadExtendedAccuracy();
  fastSweep_ = LoadFastSweep();
}

TDrawWindow::~TDrawWindow() = default;

bool TDrawWindow::CanClose() const { return closable_ != 0; }

// Keep this list equal to the cases of ProcessCommand: an id has to be in both to be announced and
// run.
bool TDrawWindow::HandlesCommand(int id) {
  return id == kCmAnalyse || id == kCmExit || id == kCmAbout || id == kCmOpenResults || id == kCmExtendedAccuracy ||
         id == kCmFastSweep;
}

bool TDrawWindow::ProcessCommand(int id) {
  switch (id) {
    case kCmAnalyse:
      CmAnalyse();
      return true;
    case kCmExit:
      CmExit();
      return true;
    case kCmAbout:
      CmAbout();
      return true;
    case kCmOpenResults:
      CmOpenResults();
      return true;
    case kCmExtendedAccuracy:
      CmExtendedAccuracy();
      return true;
    case kCmFastSweep:
      CmFastSweep();
      return true;
    default:
      return false;
  }
}

void TDrawWindow::SetCommandEnabled(int id, bool enabled) { emit CommandEnabledChanged(id, enabled); }

void TDrawWindow::SetSurface(QImage surface) { surface_ = std::move(surface); }

// The exchange leaves a null image behind, so a paint between TakeSurface and the next SetSurface
// shows the background alone.
QImage TDrawWindow::TakeSurface() { return std::exchange(surface_, QImage()); }

void TDrawWindow::SetExtendedAccuracy(bool extended) {
  extendedAccuracy_ = extended;
  SaveExtendedAccuracy(extended);
  emit CommandCheckedChanged(kCmExtendedAccuracy, extended);
}

void TDrawWindow::CmExtendedAccuracy() { SetExtendedAccuracy(!extendedAccuracy_); }

void TDrawWindow::SetFastSweep(bool fastSweep) {
  fastSweep_ = fastSweep;
  SaveFastSweep(fastSweep);
  emit CommandCheckedChanged(kCmFastSweep, fastSweep);
}

void TDrawWindow::CmFastSweep() { SetFastSweep(!fastSweep_); }

void TDrawWindow::CmExit() { close(); }

void TDrawWindow::CmAbout() {
  TAboutDialog dialog(this);
  dialog.exec();
}

void TDrawWindow::closeEvent(QCloseEvent* event) {
  if (CanClose()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void TDrawWindow::paintEvent(QPaintEvent* /*event*/) {
  // The background has been filled already (autoFillBackground); the painter is clipped to the
  // region to repaint.
  if (!surface_.isNull()) {
    QPainter painter(this);
    painter.drawImage(0, 0, surface_);
  }
}

}  // namespace korvane::gui
