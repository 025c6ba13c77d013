#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace korvane::gui {

class TDrawWindow;
// The main frame: title bar, menu, tool bar at the top, status bar at the bottom and the client
// window between them. It holds the commands (one QAction per command id), hands every command
// to its client window, shows the status-bar hints and asks the client's close query before it
// closes. When its client window is destroyed it closes itself.
class TMyDecoratedFrame : public QMainWindow {
  Q_OBJECT

 public:
  // A frame of 400 x 300 pixels (its own area) around client; with trackMenuSelection the status
  // bar shows the hint of the highlighted menu item.
  TMyDecoratedFrame(QWidget* parent, const QString& title, TDrawWindow* client, bool trackMenuSelection);
  ~TMyDecoratedFrame() override;

  // The client window; null once it has been destroyed.
  TDrawWindow* Client() const;

  // The action of command id (202, 203, 205, 206 or 207), or null.
  QAction* Action(int id) const;

  // Enables every command that the client window has a handler for.
  void EnableCommands();

  // Installs the status bar: one sunken text pane, normally empty, in a 10-point normal font.
  void InsertStatusBar();

  // Installs the tool bar at the top: Analyze, two blank 6-pixel spacers, About.
  void InsertToolBar();

  // Gives the frame the menu "COMMANDS": "&File" (Analyze, Open results, separator, Exit),
  // "&Options" (Extended accuracy, checkable), "&Help" (About).
  void AssignMenu();

  // The tool bar, and the text pane of the status bar (null before they are inserted).
  QToolBar* ToolBar() const { return toolBar_; }
  QLabel* HintPane() const { return hintPane_; }

  // The text the status bar shows now.
  QString HintText() const;

  // Shows text in the status bar's pane (an empty text restores the normal, empty, one).
  void SetHint(const QString& text);

  // No context menu of the bars.
  QMenu* createPopupMenu() override;

 protected:
  // Routes status tips (menu highlights, held tool bar buttons) into the hint pane.
  bool event(QEvent* event) override;
  // Refuses the close while the client window's close query answers no.
  void closeEvent(QCloseEvent* event) override;

 private:
  // Hands command id to the client window.
  void DispatchCommand(int id);
  // Adds the command action of id with its menu text.
  void AddCommand(int id, const char* text);

  QPointer<TDrawWindow> client_;
  QMap<int, QAction*> actions_;
  bool trackMenuSelection_;
  QToolBar* toolBar_ = nullptr;
  QLabel* hintPane_ = nullptr;
  QMetaObject::Connection clientDestroyed_;
};

// Initial size of the frame's own area.
inline constexpr int kFrameWidth = 400;
inline constexpr int kFrameHeight = 300;

// Point size of the bars' font.
inline constexpr int kBarFontPointSize = 10;

// Width and height of a tool bar spacer: 6 times a 1-pixel border.
inline constexpr int kSpacerSize = 6;

}  // namespace korvane::gui
