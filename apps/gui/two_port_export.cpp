// File > Export Touchstone... and Export table... of the results window: chooses a file and writes the
// file the command line writes for the same structure file, from the full 2-port of the window's
// analysis; a window without it (results opened on their own) first analyses the structure file for it,
// once, on the GUI thread inside the command, with the busy cursor and the progress in the status bar.
#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "analysis/progress_observer.h"
#include "gui/cursor_now.h"
#include "gui/desktop_message_sink.h"
#include "gui/results_window.h"
#include "gui/shell_resources.h"
#include "base/file_identity.h"
#include "base/message_sink.h"
#include "base/terminal_bell.h"
#include "formats/csv_table.h"
#include "formats/output_file.h"
#include "formats/touchstone_writer.h"
#include "runs/two_port_analysis.h"
#include "runs/two_port_job.h"

namespace korvane::gui {

namespace {

// The progress of the 2-port's sweep as a status-bar message, painted at once (the sweep blocks the event
// loop) and at most every 50 ms, so that a long sweep is not slowed by its display.
class StatusBarProgress final : public korvane::ProgressObserver {
 public:
  explicit StatusBarProgress(QStatusBar* bar) : bar_(bar) {}
  ~StatusBarProgress() override {
    if (!bar_.isNull()) bar_->clearMessage();
  }

  void NextPoint(long long point, int intervalCount) override {
    const auto now = std::chrono::steady_clock::now();
    if (bar_.isNull() || (shown_ && now - lastShown_ < std::chrono::milliseconds(50))) return;
    shown_ = true;
    lastShown_ = now;
    bar_->showMessage(
        QStringLiteral("Analysing the full 2-port: frequency point %1 / %2").arg(point).arg(intervalCount));
    bar_->repaint();
  }

  // The bell on standard output, as the analysis of the window rings it.
  void RowsOfZeros(long long, int count) override { korvane::RingBell(count); }

 private:
  QPointer<QStatusBar> bar_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point lastShown_{};
};

const char* WhatOf(bool touchstone) { return touchstone ? "Touchstone file" : "table file"; }

}  // namespace

bool TResultsWindow::ExportTouchstone(const QString& path) { return Export(ExportKind::kTouchstone, path); }

bool TResultsWindow::ExportTable(const QString& path) { return Export(ExportKind::kTable, path); }

void TResultsWindow::SetExportsEnabled(bool enabled) {
  exportTouchstone_->setEnabled(enabled);
  exportTable_->setEnabled(enabled);
}

bool TResultsWindow::Export(ExportKind kind, const QString& path) {
  if (exporting_) return false;
  const bool touchstone = kind == ExportKind::kTouchstone;
  const std::string file = QFile::encodeName(path).toStdString();
  DesktopMessageSink sink(false);
  for (const std::string& source : {files_.structure, files_.results, files_.groupDelay}) {
    if (!source.empty() && korvane::SameFile(file, source)) {
      sink.Report({std::string("No ") + WhatOf(touchstone) +
                       " written: it would overwrite a file the results window was made from\n" + file,
                   korvane::kTwoPortCaption});
      return false;
    }
  }

  // From here on a message box may let the window go (closing the main window closes it): after each,
  // only what is held here is used.
  const QPointer<TResultsWindow> alive(this);
  std::shared_ptr<const korvane::TwoPortResponse> twoPort = twoPort_;
  if (!twoPort) {
    exporting_ = true;
    SetExportsEnabled(false);
    setCursor(BusyCursor());
    ShowCursorNow(*this);
    const std::string structure = files_.structure;
    std::optional<korvane::TwoPortResponse> analysis;
    {
      StatusBarProgress progress(statusBar());
      analysis = korvane::AnalyseTwoPort(structure, runOptions_, korvane::RunControl(progress), sink);
    }
    if (!alive.isNull()) {
      exporting_ = false;
      SetExportsEnabled(true);
      setCursor(Qt::ArrowCursor);
      ShowCursorNow(*this);
    }
    if (!analysis) {
      korvane::ReportTwoPortNotWritten(file, WhatOf(touchstone), sink);
      return false;
    }
    twoPort = std::make_shared<const korvane::TwoPortResponse>(std::move(*analysis));
    if (!alive.isNull()) {
      twoPort_ = twoPort;
      ShowTwoPort();
    }
  }

  if (!alive.isNull()) exporting_ = true;
  const auto finished = qScopeGuard([&] {
    if (!alive.isNull()) exporting_ = false;
  });
  return touchstone ? korvane::WriteTouchstoneFile(file, *twoPort, sink) : korvane::WriteCsvTable(file, *twoPort, sink);
}

void TResultsWindow::ChooseExportFile(ExportKind kind) {
  if (exporting_) return;
  const bool touchstone = kind == ExportKind::kTouchstone;
  const QPointer<TResultsWindow> alive(this);
  QPointer<QFileDialog> dialog =
      new QFileDialog(this, touchstone ? QStringLiteral("Export Touchstone") : QStringLiteral("Export table"));
  dialog->setOptions(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setNameFilters(
      {touchstone ? QStringLiteral("Touchstone 2-port (*.s2p)") : QStringLiteral("CSV table (*.csv)"),
       QStringLiteral("All files (*)")});
  dialog->setDefaultSuffix(touchstone ? QStringLiteral("s2p") : QStringLiteral("csv"));
  // NAME.s2p or NAME.csv beside the structure file, as the command line names them.
  const std::string beside =
      touchstone ? korvane::DeriveTouchstoneName(files_.structure) : korvane::DeriveTableName(files_.structure);
  dialog->selectFile(QFile::decodeName(QByteArray::fromStdString(beside)));
  const int result = dialog->exec();
  if (alive.isNull() || dialog.isNull()) return;  // the window (and with it the dialog) went meanwhile
  const QStringList files = dialog->selectedFiles();
  delete dialog.data();
  if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty()) return;
  Export(kind, files.first());
}

}  // namespace korvane::gui
