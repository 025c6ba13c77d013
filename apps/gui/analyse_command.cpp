// File > Analyze: chooses a structure file, analyses it (for the full 2-port) and derives its group
// delay inside the command, showing the busy message, the busy cursor and the progress of the sweep on
// the client window meanwhile. The job runs on a thread of its own, its points on every core, while the
// GUI thread keeps painting and answering input; what the job draws and reports is shown by the GUI
// thread in its order. The command returns when the analysis is done.
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QPoint>
#include <QPointer>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "runs/analysis_job.h"
#include "runs/drawn_progress.h"
#include "gui/client_drawing_context.h"
#include "gui/commands.h"
#include "gui/cursor_now.h"
#include "gui/desktop_message_sink.h"
#include "gui/draw_window.h"
#include "gui/gui_thread_relay.h"
#include "gui/results_window.h"
#include "gui/shell_resources.h"
#include "base/message_sink.h"
#include "base/terminal_bell.h"
#include "runs/two_port_analysis.h"

namespace korvane::gui {

namespace {

// The sweep's progress drawn in the window, and the bell on standard output for each row of zeros.
class WindowProgress final : public korvane::ProgressObserver {
 public:
  explicit WindowProgress(korvane::DrawnProgress& drawn) : drawn_(drawn) {}
  void NextPoint(long long point, int intervalCount) override { drawn_.NextPoint(point, intervalCount); }
  void RowsOfZeros(long long, int count) override { korvane::RingBell(count); }

 private:
  korvane::DrawnProgress& drawn_;
};

}  // namespace

// The file-dialog record, created by the first Analyze and kept for the life of the window (the
// program's one client window), and the guard against a second run.
struct TAnalyseState {
  QString nameFilter = QStringLiteral("Structure files (*.iv *.kvs.toml)");
  QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;  // the file must exist
  // Qt's own dialog, identical on every platform and drivable by tests.
  QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
  // The most recently chosen path, shown in the name field the next time; empty at first.
  QString fileName;
  // True from the start of the command until it returns: a second Analyze meanwhile (possible
  // while a message box of the analysis runs its own event loop) returns at once, since the
  // analysis state exists only once.
  bool inProgress = false;
};

namespace {

// The busy message, drawn while the analysis runs.
constexpr const char* kBusyMessage = "KORVANE is performing the analysis of the structure...";

}  // namespace

void TDrawWindow::CmAnalyse() {
  if (!analyzeState_) {
    analyzeState_ = std::make_shared<TAnalyseState>();
  }
  // Held here too, so that the state outlives a window destroyed while the dialog is open.
  const std::shared_ptr<TAnalyseState> state = analyzeState_;
  if (state->inProgress) {
    return;
  }
  state->inProgress = true;
  const auto finished = qScopeGuard([state] { state->inProgress = false; });
  const QPointer<TDrawWindow> alive(this);

  // The dialog, on the record; no title of its own (Qt's default title of an open dialog).
  QString chosen;
  {
    QPointer<QFileDialog> dialog = new QFileDialog(this);
    dialog->setOptions(state->options);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(state->fileMode);
    dialog->setNameFilter(state->nameFilter);
    if (!state->fileName.isEmpty()) {
      dialog->selectFile(state->fileName);
    }
    const int result = dialog->exec();
    if (alive.isNull() || dialog.isNull()) {
      return;  // the window (and with it the dialog) went while the dialog was open
    }
    const QStringList files = dialog->selectedFiles();
    delete dialog.data();
    // Cancel, or nothing chosen: no effect at all.
    if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty()) {
      return;
    }
    chosen = files.first();
  }
  state->fileName = chosen;

  const std::string structurePath = QFile::encodeName(chosen).toStdString();
  const korvane::OutputNames outputs = korvane::DeriveOutputNames(structurePath);
  bool complete = false;
  std::shared_ptr<const korvane::TwoPortResponse> twoPort;
  korvane::RunOptions options;
  options.extended = extendedAccuracy_;
  options.fastSweep = fastSweep_;

  // One run of the analysis; true when its message offered Extended accuracy and Yes was chosen.
  const auto analyse = [&]() -> bool {
    bool messagesAccepted = false;
    closable_ = 0;
    SetCommandEnabled(kCmAnalyse, false);

    // The client window's rectangle on the screen (it has no frame of its own), with right and
    // bottom just outside it.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const int left = origin.x();
    const int top = origin.y();
    const int right = left + width();
    const int bottom = top + height();

    // Without a compositor the screen still shows what the file dialog left there: paint the client area
    // now, before the busy text.
    repaint();

    {
      TClientDrawingContext dc(this);
      dc.DrawText((right - left) / 2 - 180, (bottom - top) / 2 - 40, kBusyMessage);
      QCursor::setPos(right - 50, top + 50);
      setCursor(BusyCursor());
      ShowCursorNow(*this);

      GuiThreadRelay relay;
      RelayedDrawingContext relayedDc(relay, dc);
      korvane::DrawnProgress drawn(relayedDc, left, top, right, bottom);
      WindowProgress progress(drawn);
      DesktopMessageSink messages(!options.extended);
      RelayedMessageSink relayedMessages(relay, messages);
      korvane::RunHooks hooks;
      // Analysed for the full 2-port, as the command line does for its 2-port outputs (the results file is the
      // same): the results window draws |S22| and exports the 2-port of this very run.
      std::optional<korvane::TwoPortResponse> analysed;
      relay.Run([&] {
        complete = korvane::RunAnalysisJobForTwoPort(structurePath, outputs, progress, relayedMessages, analysed, hooks,
                                                     options) == 1;
      });
      if (analysed) twoPort = std::make_shared<const korvane::TwoPortResponse>(std::move(*analysed));
      messagesAccepted = messages.ExtendedAccuracyAccepted();

      if (alive.isNull()) {
        return false;
      }
      setCursor(Qt::ArrowCursor);
      ShowCursorNow(*this);
    }
    // The drawing context is released; what the run drew goes with the whole client area.
    repaint();

    closable_ = 1;
    SetCommandEnabled(kCmAnalyse, true);
    return messagesAccepted;
  };
  if (analyse()) {
    if (alive.isNull()) return;
    SetExtendedAccuracy(true);
    options.extended = true;
    analyse();
  }
  if (alive.isNull()) {
    return;
  }

  // A run that went to its end shows its response in a window of its own.
  if (complete) {
    korvane::SourcePaths paths;
    paths.results = outputs.results;
    paths.groupDelay = outputs.groupDelay;
    paths.structure = structurePath;
    OpenResultsWindow(paths, window(), options, std::move(twoPort));
  }
  emit AnalysisFinished(complete);
}

}  // namespace korvane::gui
