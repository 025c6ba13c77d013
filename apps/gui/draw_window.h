#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

class QCloseEvent;
class QPaintEvent;

namespace korvane::gui {

struct TAnalyseState;
// The client window inside the main frame. It owns the commands and the close rule: while
// Closable is 0 (an analysis is in progress) every request to close the main window is refused.
// It draws nothing of its own; its area is the palette's Base colour (white), with what an analysis
// draws on it painted over that. It does not know its frame: it asks for its commands to be enabled
// or disabled through a signal, which the frame connects.
class TDrawWindow : public QWidget {
  Q_OBJECT

 public:
  explicit TDrawWindow(QWidget* parent = nullptr);
  ~TDrawWindow() override;

  // 1 while the window may be closed, 0 during an analysis (set by CmAnalyse, and by tests).
  int Closable() const { return closable_; }
  void SetClosable(int closable) { closable_ = closable; }

  // The close query: true exactly when Closable is not 0.
  bool CanClose() const;

  // The response table: true when id is one of this window's commands (202, 203, 205, 206, 207).
  static bool HandlesCommand(int id);

  // Runs the handler of command id; false when the window has none.
  bool ProcessCommand(int id);

  // Enables or disables command id wherever it is offered (menu item and tool bar button), by
  // emitting CommandEnabledChanged.
  void SetCommandEnabled(int id, bool enabled);

  // Whether Analyze runs the extended analysis (Options > Extended accuracy); read from the
  // settings when the window is made.
  bool ExtendedAccuracy() const { return extendedAccuracy_; }
  // Sets it, remembers it in the settings and shows it as the check mark of command 207 (by
  // emitting CommandCheckedChanged).
  void SetExtendedAccuracy(bool extended);
  // Whether Analyze fits its sweep (Options > Fast sweep); read from the settings when the window is made.
  bool FastSweep() const { return fastSweep_; }
  // Sets it, remembers it and shows it as the check mark of command 208.
  void SetFastSweep(bool fastSweep);

  // What the running analysis has drawn (by its drawing context, client_drawing_context.h),
  // painted over the background; null when no analysis is running.
  const QImage& Surface() const { return surface_; }
  // Replaces the surface; the window is not repainted.
  void SetSurface(QImage surface);
  // Hands the surface over, leaving the window's null, so that it can be drawn on without a copy.
  QImage TakeSurface();

 signals:
  // Command id is to be enabled or disabled wherever it is offered; the frame connects it.
  void CommandEnabledChanged(int id, bool enabled);
  // The checkable command id is to show checked (or not) wherever it is offered.
  void CommandCheckedChanged(int id, bool checked);
  // An Analyze run has ended (complete: its sweep went to its end), after its results window opened.
  void AnalysisFinished(bool complete);

 public slots:
  // Command 202: chooses a structure file and analyses it (analyse_command.cpp).
  void CmAnalyse();
  // Command 203: closes this window through its close query; the frame then closes itself.
  void CmExit();
  // Command 205: shows the About box modally.
  void CmAbout();
  // Command 206: chooses a results file and shows it in a results window (open_results_command.cpp).
  void CmOpenResults();
  // Command 207: turns the extended accuracy on or off.
  void CmExtendedAccuracy();
  // Command 208: turns the fast sweep on or off.
  void CmFastSweep();

 protected:
  // Refuses the close silently while Closable is 0.
  void closeEvent(QCloseEvent* event) override;
  // Paints Surface over the background.
  void paintEvent(QPaintEvent* event) override;

 private:
  int closable_ = 1;
  bool extendedAccuracy_ = false;
  bool fastSweep_ = false;
  // State the Analyze command keeps between runs (its file-dialog record); defined, created and
  // used by analyse_command.cpp only.
  std::shared_ptr<TAnalyseState> analyzeState_;
  QImage surface_;
};

}  // namespace korvane::gui
