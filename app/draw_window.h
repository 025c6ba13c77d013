#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

class QCloseEvent;
class QPaintEvent;
struct TAnalyzeState;

// The client window inside the main frame. It owns the three commands and the close rule: while
// Closable is 0 (an analysis is in progress) every request to close the main window is refused.
// It draws nothing of its own; its area is the palette's Base colour (white), with what an analysis
// draws on it painted over that.
class TDrawWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TDrawWindow(QWidget* parent = nullptr);
  ~TDrawWindow() override;

  // 1 while the window may be closed, 0 during an analysis (set only by CmAnalyze).
  int Closable = 1;

  // The close query: true exactly when Closable is not 0.
  bool CanClose() const;

  // The response table: true when id is one of this window's commands (202, 203, 205).
  static bool HandlesCommand(int id);

  // Runs the handler of command id; false when the window has none.
  bool ProcessCommand(int id);

  // Enables or disables command id wherever it is offered (menu item and tool bar button).
  void SetCommandEnabled(int id, bool enabled);

  // State the Analyze command keeps between runs (its file-dialog record); defined, created and
  // used by analyze_command.cpp only.
  std::shared_ptr<TAnalyzeState> AnalyzeState;

  // What the running analysis has drawn (written by its drawing context, client_drawing_context.h),
  // painted over the background; null when no analysis is running.
  QImage Surface;

 public slots:
  // Command 202: chooses a structure file and analyses it (analyze_command.cpp).
  void CmAnalyze();
  // Command 203: closes this window through its close query; the frame then closes itself.
  void CmExit();
  // Command 205: shows the About box modally.
  void CmAbout();

 protected:
  // Refuses the close silently while Closable is 0.
  void closeEvent(QCloseEvent* event) override;
  // Paints Surface over the background.
  void paintEvent(QPaintEvent* event) override;
};
