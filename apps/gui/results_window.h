#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "analysis/run_options.h"
#include "plot/page_data.h"
#include "plot/page_scene.h"

class QAction;
class QGraphicsView;
class QLabel;
class QTabWidget;

namespace korvane {
class InteractiveChartView;
class StructureView;
struct TwoPortResponse;
}  // namespace korvane

namespace korvane::gui {

class TTunePanel;

// The results window of one analysis or results file: the response page (title, summary, the
// magnitude, phase and group-delay charts, the structure strip) and the structure picture on a page of
// its own, each chart zoomable with a cross-hair read-out in the status bar. Its File menu saves the page
// as an image, overlays a 2-port and exports the structure file's full 2-port as a Touchstone file and as
// a table; its View menu resets the zoom, unwraps the phase and shows the full magnitude range. A top-level window of its own, deleted
// when closed.
class TResultsWindow : public QMainWindow {
  Q_OBJECT

 public:
  // A window for sources; problems met reading them are shown in a line above the charts. files are the
  // paths the sources were read from, which the exports never overwrite. twoPort, the full 2-port of the
  // analysis that wrote the sources (null when not known), adds |S22| and is what the exports write;
  // without it they analyse files.structure with runOptions (and are offered only when that file exists).
  TResultsWindow(korvane::PageSources sources, const std::vector<std::string>& problems = {},
                 korvane::SourcePaths files = {}, korvane::RunOptions runOptions = {},
                 std::shared_ptr<const korvane::TwoPortResponse> twoPort = nullptr);
  ~TResultsWindow() override;

  // What the window shows now.
  const korvane::PageData& Page() const { return page_; }
  QString TitleText() const;
  QString SummaryText() const;
  QString ProblemText() const;
  korvane::InteractiveChartView* ChartView(korvane::PageChart which) const;
  korvane::StructureView* StructurePage() const { return structurePage_; }
  // The Smith chart tab: S11 of the 2-port when the window has it.
  QGraphicsView* SmithPage() const { return smithPage_; }
  // The Tune tab; null without a readable structure file.
  TTunePanel* TunePanel() const { return tune_; }
  QAction* SaveImageAction() const { return saveImage_; }
  QAction* ExportTouchstoneAction() const { return exportTouchstone_; }
  QAction* ExportTableAction() const { return exportTable_; }
  QAction* UnwrapPhaseAction() const { return unwrapPhase_; }
  // View > Full magnitude range: the magnitude axis down to the deepest null rather than its floor.
  QAction* FullMagnitudeRangeAction() const { return fullMagnitudeRange_; }

  // Writes the page as it is shown (phase unwrapped or not) to path, in the format of its extension, at
  // 1600 x 1200; false with a message box when it cannot be written.
  bool SaveImage(const QString& path);

  // Draws the 2-port at path over the response; false with a message box when it cannot be read.
  bool AddOverlay(const QString& path);
  // Draws the results file at path over the response, to compare (in the place of an overlaid 2-port);
  // false with a message box when it cannot be used.
  bool AddResults(const QString& path);
  // Draws the goals of the goals file at path as limit lines and shows each one's line (met or not, its
  // worst value) above the charts, judged again whenever the response changes; false with a message box
  // when the file cannot be used.
  bool SetGoals(const QString& path);
  QString GoalsText() const;

  // Resets the zoom of every chart.
  void ResetZoom();

  // Write the Touchstone file or the table of the full 2-port to path: the bytes the command line's --s2p
  // or --csv-file (with the same run options) writes for the structure file. Unless the window holds that
  // 2-port (from its analysis or an earlier export), the structure file is analysed for it first, on this
  // thread, with the busy cursor and the progress in the status bar, and the page then adds |S22|. False
  // after a message box when nothing was written (caption "KORVANE"; the analysis's own messages keep
  // theirs); a second export from inside a message box of the first returns false at once.
  bool ExportTouchstone(const QString& path);
  bool ExportTable(const QString& path);

  // True once the window holds the full 2-port of its analysis.
  bool HoldsTwoPort() const { return twoPort_ != nullptr; }

 private:
  void BuildMenus();
  void Rebuild();
  void ChooseImageFile();
  void ChooseOverlay();
  void ChooseResults();
  void ChooseGoals();
  // The two exports differ only in their file and writer.
  enum class ExportKind { kTouchstone, kTable };
  bool Export(ExportKind kind, const QString& path);
  void ChooseExportFile(ExportKind kind);
  void SetExportsEnabled(bool enabled);
  // Adds the 2-port to the page (|S22|) unless it already has one.
  void ShowTwoPort();

  korvane::PageSources sources_;
  korvane::SourcePaths files_;
  korvane::RunOptions runOptions_;
  // The full 2-port, from the analysis or once an export has analysed it (shared, so that a writer keeps
  // it while a message box lets the window go).
  std::shared_ptr<const korvane::TwoPortResponse> twoPort_;
  bool exporting_ = false;  // an export is analysing or writing
  korvane::PageOptions options_;
  korvane::PageData page_;
  QLabel* title_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* problems_ = nullptr;
  QLabel* goals_ = nullptr;
  QLabel* readOut_ = nullptr;
  korvane::InteractiveChartView* views_[3] = {};
  korvane::StructureView* strip_ = nullptr;
  korvane::StructureView* structurePage_ = nullptr;
  QGraphicsView* smithPage_ = nullptr;
  TTunePanel* tune_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QAction* saveImage_ = nullptr;
  QAction* exportTouchstone_ = nullptr;
  QAction* exportTable_ = nullptr;
  QAction* unwrapPhase_ = nullptr;
  QAction* fullMagnitudeRange_ = nullptr;
};

// Reads the results at paths and shows them in a new results window that closes when mainWindow is
// destroyed; twoPort and runOptions as for the window. When the results file cannot be used, shows a
// message box (caption "KORVANE") saying why and opens nothing. Returns the window, or null.
TResultsWindow* OpenResultsWindow(const korvane::SourcePaths& paths, QWidget* mainWindow,
                                  const korvane::RunOptions& runOptions = {},
                                  std::shared_ptr<const korvane::TwoPortResponse> twoPort = nullptr);

// Caption of the results window's message boxes.
inline constexpr const char* kResultsCaption = "KORVANE";

}  // namespace korvane::gui
