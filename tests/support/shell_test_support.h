#pragma once

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "gui/decorated_frame.h"
#include "gui/draw_app.h"

// The tests drive the desktop program's own classes by their names.
using namespace korvane::gui;

// The set-up the Qt tests of the desktop program share (offscreen): a main window per test and the
// program's application around them all.

namespace testing_support {

// Opens the main window as the program does, shows it and waits until it is on the screen.
// Returns null when it does not come up.
TMyDecoratedFrame* ShowMainWindow(TDrawApp& app);

// Ends a test's main window whatever the test left: closes an open popup, lets the client window
// close and deletes the frame with it.
void DeleteMainWindow(QPointer<TMyDecoratedFrame>& frame);

// Keeps a Qt test program away from the user's settings: once the application exists, a test
// organisation and a settings folder of its own (empty at first, removed with this object).
class IsolatedSettings {
 public:
  IsolatedSettings();
  IsolatedSettings(const IsolatedSettings&) = delete;
  IsolatedSettings& operator=(const IsolatedSettings&) = delete;
  ~IsolatedSettings();
  // The folder QSettings keeps the program's settings in.
  QString Folder() const { return folder_.path(); }
  // The folder of the IsolatedSettings that exists now (empty when none does).
  static QString CurrentFolder();

 private:
  QTemporaryDir folder_;
};

// The main function of a Qt test program: the program's application with isolated settings, in
// which frames closed by one test do not end the event loops of later ones, and the test object
// Test made with it.
template <class Test>
int RunShellTests(int argc, char** argv) {
  TDrawApp app(argc, argv);
  const IsolatedSettings settings;
  app.setQuitOnLastWindowClosed(false);
  Test test(app);
  return QTest::qExec(&test, argc, argv);
}

}  // namespace testing_support
