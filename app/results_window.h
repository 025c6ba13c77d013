#pragma once

#include <QMainWindow>
#include <QString>
#include <string>
#include <vector>

#include "plot/page_data.h"
#include "plot/page_scene.h"

class QAction;
class QLabel;
class QTabWidget;

namespace korvane {
class InteractiveChartView;
class StructureView;
}  // namespace korvane

// The results window of one analysis or results file: the response page (title, summary, the
// magnitude, phase and group-delay charts, the structure strip) and the structure picture on a page of
// its own, each chart zoomable with a cross-hair read-out in the status bar. Its File menu saves the page
// as an image, overlays a 2-port and (once the writers exist) exports the 2-port and the table; its View
// menu resets the zoom and unwraps the phase. A top-level window of its own, deleted when closed.
class TResultsWindow : public QMainWindow {
  Q_OBJECT

 public:
  // A window for sources; problems met reading them are shown in a line above the charts.
  TResultsWindow(korvane::PageSources sources, const std::vector<std::string>& problems = {});
  ~TResultsWindow() override;

  // What the window shows now.
  const korvane::PageData& Page() const { return page_; }
  QString TitleText() const;
  QString SummaryText() const;
  QString ProblemText() const;
  korvane::InteractiveChartView* ChartView(korvane::PageChart which) const;
  korvane::StructureView* StructurePage() const { return structurePage_; }
  QAction* SaveImageAction() const { return saveImage_; }
  QAction* ExportTouchstoneAction() const { return exportTouchstone_; }
  QAction* ExportTableAction() const { return exportTable_; }
  QAction* UnwrapPhaseAction() const { return unwrapPhase_; }

  // Writes the page as it is shown (phase unwrapped or not) to path, in the format of its extension, at
  // 1600 x 1200; false with a message box when it cannot be written.
  bool SaveImage(const QString& path);

  // Draws the 2-port at path over the response; false with a message box when it cannot be read.
  bool AddOverlay(const QString& path);

  // Resets the zoom of every chart.
  void ResetZoom();

 private:
  void BuildMenus();
  void Rebuild();
  void ChooseImageFile();
  void ChooseOverlay();

  korvane::PageSources sources_;
  korvane::PageOptions options_;
  korvane::PageData page_;
  QLabel* title_ = nullptr;
  QLabel* summary_ = nullptr;
  QLabel* problems_ = nullptr;
  QLabel* readOut_ = nullptr;
  korvane::InteractiveChartView* views_[3] = {};
  korvane::StructureView* strip_ = nullptr;
  korvane::StructureView* structurePage_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QAction* saveImage_ = nullptr;
  QAction* exportTouchstone_ = nullptr;
  QAction* exportTable_ = nullptr;
  QAction* unwrapPhase_ = nullptr;
};

// Reads the results at paths and shows them in a new results window that closes when mainWindow is
// destroyed. When the results file cannot be used, shows a message box (caption "KORVANE") saying why and
// opens nothing. Returns the window, or null.
TResultsWindow* OpenResultsWindow(const korvane::SourcePaths& paths, QWidget* mainWindow);

// Caption of the results window's message boxes.
inline constexpr const char* kResultsCaption = "KORVANE";
