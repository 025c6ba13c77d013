// File > Open results: chooses an existing results file and shows its response, with the files beside
// it, in a results window.
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include "gui/draw_window.h"
#include "gui/results_window.h"

namespace korvane::gui {

void TDrawWindow::CmOpenResults() {
  const QPointer<TDrawWindow> alive(this);
  QPointer<QFileDialog> dialog = new QFileDialog(this, QStringLiteral("Open results"));
  dialog->setOptions(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setNameFilters({QStringLiteral("Results (*.spv)"), QStringLiteral("All files (*)")});
  const int result = dialog->exec();
  if (alive.isNull() || dialog.isNull()) return;
  const QStringList files = dialog->selectedFiles();
  delete dialog.data();
  if (result != QDialog::Accepted || files.isEmpty() || files.first().isEmpty()) return;
  // Its exports analyse the structure file beside it as Analyze would now.
  korvane::RunOptions options;
  options.extended = extendedAccuracy_;
  options.fastSweep = fastSweep_;
  OpenResultsWindow(korvane::SiblingPaths(QFile::encodeName(files.first()).toStdString()), window(), options);
}

}  // namespace korvane::gui
