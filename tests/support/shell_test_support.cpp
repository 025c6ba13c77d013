/*
 * Brings a main window up and down for each Qt test and points QSettings at a temporary folder.
 * That folder's path is kept in one process-wide string, which the constructor sets and the
 * destructor clears, so static code can read it without the object.
 */
#include "support/shell_test_support.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QWidget>

#include "gui/draw_window.h"

namespace testing_support {

TMyDecoratedFrame* ShowMainWindow(TDrawApp& app) {
  app.InitMainWindow();
  TMyDecoratedFrame* frame = app.MainFrame();
  if (frame == nullptr) return nullptr;
  frame->show();
  return QTest::qWaitForWindowExposed(frame) ? frame : nullptr;
}

namespace {

QString& CurrentSettingsFolder() {
  static QString folder;
  return folder;
}

}  // namespace

IsolatedSettings::IsolatedSettings() {
  QCoreApplication::setOrganizationName(QStringLiteral("KORVANE tests"));
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
  CurrentSettingsFolder() = folder_.path();
}

IsolatedSettings::~IsolatedSettings() { CurrentSettingsFolder().clear(); }

QString IsolatedSettings::CurrentFolder() { return CurrentSettingsFolder(); }

// The QPointer reads null once the frame is gone, and deleting null does nothing, so a test that
// closed its own window can still end here.
void DeleteMainWindow(QPointer<TMyDecoratedFrame>& frame) {
  if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  if (frame != nullptr && frame->Client() != nullptr) frame->Client()->SetClosable(1);
  delete frame.data();
}

}  // namespace testing_support
