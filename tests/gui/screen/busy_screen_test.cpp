// File > Analyze on a real X server without a compositor (Xvfb): while the analysis runs, the screen
// itself (not a rendering of the widgets) shows the main window's menu bar and tool bar painted, the
// file dialog's pixels gone, and the busy message in the client area.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QStringList>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "gui/commands.h"
#include "gui/decorated_frame.h"
#include "gui/draw_app.h"
#include "gui/draw_window.h"
#include "support/shell_test_support.h"

namespace {

// Share of the pixels of area in which the screen differs from expected, a fresh rendering of the widget.
double DifferingShare(const QImage& screen, const QImage& expected) {
  if (screen.size() != expected.size() || screen.isNull()) return 1.0;
  long long differing = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      if (screen.pixel(x, y) != expected.pixel(x, y)) ++differing;
    }
  }
  return static_cast<double>(differing) / (static_cast<double>(screen.width()) * screen.height());
}

// What the screen shows of widget, in its own pixels.
QImage OnScreen(const QImage& screen, const QWidget& widget) {
  return screen.copy(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size())).convertToFormat(QImage::Format_RGB32);
}

QImage Rendered(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class BusyScreenTest : public QObject {
  Q_OBJECT

 public:
  explicit BusyScreenTest(TDrawApp& app) : app_(app) {}

 private slots:
  void MenuAndToolBarArePaintedWhileTheAnalysisRuns();

 private:
  TDrawApp& app_;
};

void BusyScreenTest::MenuAndToolBarArePaintedWhileTheAnalysisRuns() {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) QSKIP("needs an X server (run under xvfb-run)");
  QPointer<TMyDecoratedFrame> frame = testing_support::ShowMainWindow(app_);
  QVERIFY(frame != nullptr);
  // The seven-pole example over a long sweep, so that the run lasts a good part of a second.
  QTemporaryDir folder;
  const QString structure = folder.filePath(QStringLiteral("filter7.iv"));
  {
    QFile example(QStringLiteral(KORVANE_EXAMPLES_DIR "/filter7.iv"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QString text = QString::fromLatin1(example.readAll());
    // The line after the annotation "Number of frequency intervals" holds the count.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k + 1 < lines.size(); ++k) {
      if (lines[k].startsWith(QStringLiteral("Number of frequency intervals"))) lines[k + 1] = QStringLiteral("2000");
    }
    text = lines.join(QLatin1Char('\n'));
    QFile copy(structure);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(text.toLatin1());
  }

  // The file dialog, moved over the main window, is answered by typing the name: its pixels are on the
  // screen when the run begins.
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    dialog->move(frame->mapToGlobal(QPoint(0, 0)));
    QTest::qWait(100);
    dialog->selectFile(structure);
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(structure);
    static_cast<QDialog*>(dialog)->accept();  // Open, as the button does
  });
  answer.start();

  // Every few milliseconds of the run the screen is looked at, from the program's own event loop (which
  // a run on the GUI thread would not let turn), until it shows the bars painted.
  int looks = 0;
  double menuDiffers = 1.0;
  double toolsDiffer = 1.0;
  int dark = 0;
  QTimer look;
  look.setInterval(20);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (frame->Client() == nullptr || frame->Client()->Closable() != 0 || menuDiffers < 0.02) return;
    ++looks;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    menuDiffers = DifferingShare(OnScreen(screen, *frame->menuBar()), Rendered(*frame->menuBar()));
    toolsDiffer = DifferingShare(OnScreen(screen, *frame->ToolBar()), Rendered(*frame->ToolBar()));
    const QImage client = OnScreen(screen, *frame->Client());
    dark = 0;
    for (int y = 0; y < client.height(); ++y) {
      for (int x = 0; x < client.width(); ++x) dark += qGray(client.pixel(x, y)) < 40 ? 1 : 0;
    }
  });
  look.start();
  bool finished = false;
  QObject::connect(frame->Client(), &TDrawWindow::AnalysisFinished, [&] { finished = true; });
  frame->Action(kCmAnalyse)->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(finished, 60000);
  look.stop();

  QVERIFY2(looks > 0, "the event loop did not run during the analysis");
  QVERIFY2(menuDiffers < 0.02, qPrintable(QStringLiteral("menu bar: %1 of its pixels not painted").arg(menuDiffers)));
  QVERIFY2(toolsDiffer < 0.02, qPrintable(QStringLiteral("tool bar: %1 of its pixels not painted").arg(toolsDiffer)));
  QVERIFY(dark > 100);  // the busy message, black, in the client area
  testing_support::DeleteMainWindow(frame);
}

int main(int argc, char** argv) { return testing_support::RunShellTests<BusyScreenTest>(argc, argv); }

#include "busy_screen_test.moc"
