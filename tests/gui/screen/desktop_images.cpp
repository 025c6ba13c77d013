// Draws the pictures of docs/desktop.md on an X server (run by scripts/draw-desktop-images under Xvfb):
// the main window while File > Analyze runs, and the results window of the same analysis. Writes desktop-busy.png and desktop-results.png into the folder given.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string_view>

#include "gui/client_drawing_context.h"
#include "gui/commands.h"
#include "gui/decorated_frame.h"
#include "gui/draw_app.h"
#include "gui/draw_window.h"
#include "gui/results_window.h"
#include "support/shell_test_support.h"

namespace {

// The example structure with a sweep long enough to be seen running, written into folder.
QString LongSweepCopy(const QString& folder) {
  QFile example(QStringLiteral(KORVANE_EXAMPLES_DIR "/filter3.iv"));
  if (!example.open(QIODevice::ReadOnly)) return QString();
  QString text = QString::fromLatin1(example.readAll());
  // The line after the annotation "Number of frequency intervals" holds the count.
  QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k].startsWith(QStringLiteral("Number of frequency intervals"))) lines[k + 1] = QStringLiteral("20000");
  }
  text = lines.join(QLatin1Char('\n'));
  const QString path = QDir(folder).filePath(QStringLiteral("filter3.iv"));
  QFile copy(path);
  if (!copy.open(QIODevice::WriteOnly)) return QString();
  copy.write(text.toLatin1());
  return path;
}

QImage ScreenOf(const QWidget& window) {
  return QGuiApplication::primaryScreen()->grabWindow(0).copy(window.frameGeometry()).toImage();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  TDrawApp app(argc, argv);
  const testing_support::IsolatedSettings settings;
  app.setQuitOnLastWindowClosed(false);
  TMyDecoratedFrame* frame = testing_support::ShowMainWindow(app);
  QTemporaryDir folder;
  const QString structure = LongSweepCopy(folder.path());
  if (frame == nullptr || structure.isEmpty()) {
    std::fprintf(stderr, "no main window or example\n");
    return 1;
  }
  frame->move(0, 0);
  frame->resize(800, 560);

  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    dialog->selectFile(structure);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(structure);
    static_cast<QDialog*>(dialog)->accept();
  });
  answer.start();
  // Halfway through the run, the main window as the screen shows it.
  bool busyDrawn = false;
  SetDrawTextObserver([&](int, int, std::string_view text) {
    if (text == "Frequency point: 10000 / 20000") {
      busyDrawn = ScreenOf(*frame).save(QDir(output).filePath(QStringLiteral("desktop-busy.png")));
    }
  });
  frame->Action(kCmAnalyse)->trigger();

  TResultsWindow* results = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<TResultsWindow*>(widget); window != nullptr && window->isVisible()) results = window;
  }
  if (results == nullptr || !busyDrawn) {
    std::fprintf(stderr, "no %s\n", results == nullptr ? "results window" : "picture of the run");
    return 1;
  }
  SetDrawTextObserver(DrawTextObserver());
  results->move(0, 0);
  results->resize(1100, 900);
  QTest::qWait(500);
  const bool drawn = ScreenOf(*results).save(QDir(output).filePath(QStringLiteral("desktop-results.png")));
  QPointer<TMyDecoratedFrame> closing(frame);
  testing_support::DeleteMainWindow(closing);
  return drawn ? 0 : 1;
}
