#pragma once

#include <QApplication>
#include <QPointer>

namespace korvane::gui {

class TMyDecoratedFrame;
// The application object. Its start-up hook InitMainWindow builds the main window before the
// event loop runs; Run shows it and runs the loop until the main window has closed.
// The command line is handed to QApplication only (for its own platform options) and otherwise
// ignored.
class TDrawApp : public QApplication {
  Q_OBJECT

 public:
  TDrawApp(int& argc, char** argv);
  ~TDrawApp() override;

  // The start-up hook: builds the client window, the frame with its status bar, tool bar, menu
  // and icon, and makes the frame the main window (replacing any earlier one).
  void InitMainWindow();

  // Builds the main window, shows it and runs the event loop; returns the loop's exit status
  // (0 after a normal close).
  int Run();

  // The main window; null before InitMainWindow and once the main window has been destroyed.
  TMyDecoratedFrame* MainFrame() const;

 private:
  QPointer<TMyDecoratedFrame> mainFrame_;
};

// Title of the main window.
inline constexpr const char* kMainWindowTitle = "KORVANE - Analysis of Inductive Filters";

}  // namespace korvane::gui
