// File > Analyze in the desktop program, driven as a user would (offscreen): the file dialog and
// the message boxes of the analysis are answered from a timer while they run their event loops,
// and the window is looked at during the run from the drawing context's observer.
#include <QAbstractButton>
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QValueAxis>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gui/client_drawing_context.h"
#include "gui/commands.h"
#include "gui/decorated_frame.h"
#include "gui/draw_app.h"
#include "gui/draw_window.h"
#include "gui/press_hint_button.h"
#include "gui/results_window.h"
#include "gui/shell_resources.h"
#include "plot/chart_builder.h"
#include "plot/interactive_chart_view.h"
#include "support/shell_test_support.h"

namespace {

const QString kBusyMessage = QStringLiteral("KORVANE is performing the analysis of the structure...");

QString TestData(const char* relative) {
  return QDir(QStringLiteral(KORVANE_TEST_DATA_DIR)).filePath(QString::fromLatin1(relative));
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the modal windows of a command while they run their own event loops: every few
// milliseconds it hands the active file dialog or message box to its handler, which must close
// it. A file dialog without a handler is cancelled, a message box without one confirmed.
class ModalDriver {
 public:
  std::function<void(QFileDialog*)> onFileDialog;
  std::function<void(QMessageBox*)> onMessageBox;
  int fileDialogs = 0;
  int messageBoxes = 0;

  ModalDriver() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
      return;
    }
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      ++fileDialogs;
      if (onFileDialog) {
        onFileDialog(dialog);
      }
      if (dialog->isVisible()) {
        dialog->reject();
      }
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      ++messageBoxes;
      if (onMessageBox) {
        onMessageBox(box);
      }
      if (box->isVisible()) {
        box->accept();
      }
    }
  }

  QTimer timer_;
};

// Enters path in dialog as a user would type it into the name field. selectFile moves to its
// folder and clears the selection, but leaves a name field that has the focus alone.
void TypeName(QFileDialog* dialog, const QString& path) {
  dialog->selectFile(path);
  if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    name->setText(path);
  }
}

// A file-dialog handler that chooses path: typed into the name field, then Open.
std::function<void(QFileDialog*)> Choose(const QString& path) {
  return [path](QFileDialog* dialog) {
    TypeName(dialog, path);
    static_cast<QDialog*>(dialog)->accept();  // Open, as the button does
  };
}

// Runs Analyze again, as from inside a run; a file dialog it opens is cancelled at once.
// Returns whether one opened.
bool SecondAnalyseOpensDialog(TDrawWindow* client) {
  bool opened = false;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      dialog->reject();
    }
  });
  watch.start();
  client->CmAnalyse();
  return opened;
}

// One text drawn during a run, with what the window showed right after it.
struct DrawnSeen {
  int x = 0;
  int y = 0;
  QString text;
  QImage client;  // the client area as the window shows it
  Qt::CursorShape cursorShape = Qt::ArrowCursor;
  Qt::CursorShape windowCursorShape = Qt::ArrowCursor;  // what the native window shows
  QPoint cursorHotSpot;
  QPoint pointer;
  int closable = -1;
  bool analyzeEnabled = true;
  bool analyzeButtonEnabled = true;
};

// Bounding box of the pixels of image inside area that are not white.
QRect InkBox(const QImage& image, const QRect& area) {
  QRect box;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      if (image.pixelColor(x, y) != QColor(Qt::white)) {
        box = box.united(QRect(x, y, 1, 1));
      }
    }
  }
  return box;
}

// True when a and b, of one size, have the same colours everywhere inside area (clipped to them).
bool SamePixels(const QImage& a, const QImage& b, const QRect& area) {
  if (a.size() != b.size()) {
    return false;
  }
  const QRect clipped = area.intersected(a.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      if (a.pixelColor(x, y) != b.pixelColor(x, y)) {
        return false;
      }
    }
  }
  return true;
}

// The darkest grey level of image inside area.
int DarkestGrey(const QImage& image, const QRect& area) {
  int darkest = 255;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      darkest = qMin(darkest, qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

// Where the ink of text drawn at (x, y) in the busy font lies.
QRect ExpectedInk(const QString& text, int x, int y) {
  const QFontMetrics metrics(BusyFont());
  return metrics.tightBoundingRect(text).translated(x, y + metrics.ascent());
}

// The box that text drawn at (x, y) in the busy font covers: its cell and its ink.
QRect ExpectedBox(const QString& text, int x, int y) {
  const QFontMetrics metrics(BusyFont());
  return QRect(x, y, metrics.horizontalAdvance(text), metrics.height()).united(ExpectedInk(text, x, y));
}

bool SameRectWithin(const QRect& a, const QRect& b, int tolerance) {
  return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance &&
         qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QString RectText(const QRect& r) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The results windows on the screen.
QList<TResultsWindow*> ShownResultsWindows() {
  QList<TResultsWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<TResultsWindow*>(widget); window != nullptr && window->isVisible()) {
      windows.append(window);
    }
  }
  return windows;
}

// Counts the paint events that repaint the whole of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && static_cast<QPaintEvent*>(event)->rect() == widget_->rect()) ++count;
    return false;
  }

 private:
  QWidget* widget_;
};

}  // namespace

class AnalyseCommandTest : public QObject {
  Q_OBJECT

 public:
  explicit AnalyseCommandTest(TDrawApp& app) : app_(app) {}

 private slots:
  void init();
  void cleanup();

  void BusyFontIsBoldLiberationSerifOfLineHeight18();
  void CancelChangesNothing();
  void ChosenStructureGivesTheFilesOfTheCommandLineToolBesideIt();
  void StructureErrorShowsItsMessageRefusesCloseAndStillWritesGroupDelay();
  void RefusedAnalysisKeepsTheOlderPair();
  void RunShowsBusyStateMessageAndProgressInPlace();
  void AfterTheRunTheClientIsBlankWithArrowAndTheWindowCloses();
  void SecondAnalyseOpensTheDialogOnThePreviousPath();
  void NameWithoutIvEndingLosesItsLastThreeCharacters();
  void ClientIsRepaintedBeforeTheBusyText();
  void CompleteRunOpensAResultsWindowThatClosesWithTheMainWindow();
  void OpenResultsShowsAResultsFileOrSaysWhyNot();
  void ExtendedAccuracyGivesTheFilesOfTheCommandLineToolsExtendedAnalysis();
  void CountsOverTheirLimitsOfferExtendedAccuracy();
  void ExportsWriteTheFilesOfTheCommandLine_data();
  void ExportsWriteTheFilesOfTheCommandLine();
  void ExportsWithoutAUsableStructureFileSayWhy();

 private:
  TDrawWindow* Client() const { return frame_->Client(); }
  // A copy of the fixture under tests/data at name in the temporary folder.
  QString CopyFixture(const char* fixture, const QString& name);
  // Runs File > Analyze as the menu does.
  void TriggerAnalyse() { frame_->Action(kCmAnalyse)->trigger(); }
  // The client area as the window shows it now (what has been painted to the screen).
  QImage ShownClient() const;
  // Runs the command-line tool (with options) on a copy of structurePath in a folder of its own;
  // returns the copy's path (its outputs lie beside it).
  QString RunCommandLineTool(const QString& structurePath, const QStringList& options = {});

  TDrawApp& app_;
  QPointer<TMyDecoratedFrame> frame_;
  std::unique_ptr<QTemporaryDir> folder_;
};

void AnalyseCommandTest::init() {
  frame_ = testing_support::ShowMainWindow(app_);
  QVERIFY(frame_ != nullptr);
  folder_ = std::make_unique<QTemporaryDir>();
  QVERIFY(folder_->isValid());
  QCursor::setPos(frame_->mapToGlobal(QPoint(3, 3)));
}

void AnalyseCommandTest::cleanup() {
  SetDrawTextObserver(DrawTextObserver());
  testing_support::DeleteMainWindow(frame_);
  // The results windows close with the main window; let them go before the next test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  folder_.reset();
}

QString AnalyseCommandTest::CopyFixture(const char* fixture, const QString& name) {
  const QString path = QDir(folder_->path()).filePath(name);
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!QFile::copy(TestData(fixture), path)) {
    qWarning("cannot copy %s to %s", fixture, qPrintable(path));
  }
  return path;
}

QImage AnalyseCommandTest::ShownClient() const {
  // The screen's grab of the window: what has been painted and flushed to it, not a fresh
  // rendering of the widget.
  const QRect area(Client()->mapTo(frame_, QPoint(0, 0)), Client()->size());
  const QImage window = frame_->screen()->grabWindow(frame_->winId()).toImage();
  return window.copy(area).convertToFormat(QImage::Format_RGB32);
}

QString AnalyseCommandTest::RunCommandLineTool(const QString& structurePath, const QStringList& options) {
  const QString tool = QStringLiteral(KORVANE_CLI_PATH);
  if (!QFileInfo::exists(tool)) {
    qWarning("the command-line tool %s has not been built", qPrintable(tool));
    return QString();
  }
  const QString folder = QDir(folder_->path()).filePath(QStringLiteral("command line"));
  QDir().mkpath(folder);
  const QString copy = QDir(folder).filePath(QFileInfo(structurePath).fileName());
  QFile::copy(structurePath, copy);
  QProcess process;
  // Its messages go to standard error, which is not looked at here.
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(tool, options + QStringList{copy});
  if (!process.waitForFinished(60000)) {
    return QString();
  }
  return copy;
}

void AnalyseCommandTest::BusyFontIsBoldLiberationSerifOfLineHeight18() {
  const QFont font = BusyFont();
  QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
  QVERIFY(QFontInfo(font).bold());
  QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
  // The size whose line height is 18, or, since sizes snap to whole pixels and that height may
  // not exist, the largest size below it.
  QVERIFY(font.pixelSize() > 0);
  const int height = QFontMetrics(font).height();
  QFont larger = font;
  larger.setPixelSize(font.pixelSize() + 1);
  QVERIFY2(height == 18 || (height < 18 && QFontMetrics(larger).height() > 18),
           qPrintable(QStringLiteral("pixel size %1, line height %2").arg(font.pixelSize()).arg(height)));
}

void AnalyseCommandTest::CancelChangesNothing() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  int drawn = 0;
  SetDrawTextObserver([&](int, int, std::string_view) { ++drawn; });
  const QPoint pointer = QCursor::pos();

  ModalDriver driver;
  bool sawDialog = false;
  driver.onFileDialog = [&](QFileDialog* dialog) {
    sawDialog = true;
    // The dialog as the record sets it up: Qt's own, an existing .iv file, nothing preselected.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Structure files (*.iv *.kvs.toml)")});
    QCOMPARE(dialog->parentWidget(), Client());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    QCOMPARE(name->text(), QString());
    // Cancel, after the name has been typed.
    TypeName(dialog, structure);
    dialog->reject();
  };
  TriggerAnalyse();

  QVERIFY(sawDialog);
  QCOMPARE(driver.fileDialogs, 1);
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files), QStringList{QStringLiteral("small.iv")});
  QCOMPARE(drawn, 0);
  QVERIFY(Client()->Surface().isNull());
  QVERIFY(!Client()->testAttribute(Qt::WA_SetCursor));
  QCOMPARE(Client()->cursor().shape(), Qt::ArrowCursor);
  QCOMPARE(QCursor::pos(), pointer);
  QCOMPARE(Client()->Closable(), 1);
  QVERIFY(frame_->Action(kCmAnalyse)->isEnabled());
  QVERIFY(QApplication::activeModalWidget() == nullptr);
  // The cancelled name is not kept for the next time.
  QString nextName = QStringLiteral("unseen");
  driver.onFileDialog = [&](QFileDialog* dialog) {
    nextName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    dialog->reject();
  };
  TriggerAnalyse();
  QCOMPARE(nextName, QString());
}

void AnalyseCommandTest::ChosenStructureGivesTheFilesOfTheCommandLineToolBesideIt() {
  // A long path with spaces and characters beyond ASCII: no name buffers of a fixed size.
  const QString folder = QStringLiteral(
      "a folder whose name is long enough to pass the hundred "
      "characters of a short name buffer on its own, \u00e9t\u00e9");
  const QString structure = CopyFixture("cli/small.iv", folder + QStringLiteral("/f\u00fcnf Punkte.iv"));
  QVERIFY(QFile::encodeName(structure).size() > 120);
  const QString base = structure.chopped(3);

  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();

  QCOMPARE(driver.fileDialogs, 1);
  QCOMPARE(driver.messageBoxes, 0);
  const QByteArray results = ReadFile(base + QStringLiteral(".spv"));
  const QByteArray groupDelay = ReadFile(base + QStringLiteral(".gdv"));
  QVERIFY(!results.isEmpty());
  QVERIFY(!groupDelay.isEmpty());
  QCOMPARE(QDir(QFileInfo(structure).absolutePath()).entryList(QDir::Files),
           QStringList({QStringLiteral("f\u00fcnf Punkte.gdv"), QStringLiteral("f\u00fcnf Punkte.iv"),
                        QStringLiteral("f\u00fcnf Punkte.spv")}));

  const QString reference = RunCommandLineTool(structure);
  QVERIFY(!reference.isEmpty());
  QCOMPARE(results, ReadFile(reference.chopped(3) + QStringLiteral(".spv")));
  QCOMPARE(groupDelay, ReadFile(reference.chopped(3) + QStringLiteral(".gdv")));
}

void AnalyseCommandTest::StructureErrorShowsItsMessageRefusesCloseAndStillWritesGroupDelay() {
  const QString structure = CopyFixture("cli/geometry_error.iv", QStringLiteral("broken.iv"));
  std::vector<std::string> drawn;
  SetDrawTextObserver([&](int, int, std::string_view text) { drawn.emplace_back(text); });

  struct BoxSeen {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::Information;
    QList<QAbstractButton*> buttons;
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool ownerless = false;
    bool modal = false;
    int closable = -1;
    bool closed = true;
    bool exitClosedClient = true;
    bool analyzeEnabled = true;
    bool secondDialog = true;
  } seen;
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  driver.onMessageBox = [&](QMessageBox* box) {
    seen.text = box->text();
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->buttons();
    seen.button = seen.buttons.size() == 1 ? box->standardButton(seen.buttons[0]) : QMessageBox::NoButton;
    seen.ownerless = box->parentWidget() == nullptr;
    seen.modal = box->isModal();
    seen.closable = Client()->Closable();
    seen.analyzeEnabled = frame_->Action(kCmAnalyse)->isEnabled();
    // The main window stays while the box is open: a close request is refused, and so is Exit.
    seen.closed = frame_->close();
    frame_->Action(kCmExit)->trigger();
    QApplication::sendPostedEvents();
    seen.exitClosedClient = frame_->Client() == nullptr;
    // A second Analyze returns at once, without a file dialog.
    seen.secondDialog = SecondAnalyseOpensDialog(Client());
    QTest::mouseClick(seen.buttons.value(0), Qt::LeftButton);
  };
  TriggerAnalyse();

  QCOMPARE(driver.messageBoxes, 1);
  // The box's text, then its note: which sections do not overlap.
  QVERIFY2(seen.text.startsWith(QStringLiteral("Error in the geometry. Check the input data\n\ndiscontinuity 0: ")),
           qPrintable(seen.text));
  QCOMPARE(seen.title, QStringLiteral("VELD Analysis"));
  QCOMPARE(seen.icon, QMessageBox::NoIcon);
  QCOMPARE(seen.buttons.size(), 1);
  QCOMPARE(seen.button, QMessageBox::Ok);
  QVERIFY(seen.ownerless);
  QVERIFY(seen.modal);
  QCOMPARE(seen.closable, 0);
  QVERIFY(!seen.analyzeEnabled);
  QVERIFY(!seen.closed);
  QVERIFY(!seen.exitClosedClient);
  QVERIFY(!seen.secondDialog);
  QCOMPARE(driver.fileDialogs, 1);
  QVERIFY(frame_ != nullptr && frame_->isVisible());

  // Only the busy message was drawn: the run stopped before the sweep.
  QCOMPARE(drawn, std::vector<std::string>{kBusyMessage.toStdString()});
  // The results file holds what the analysis wrote before it stopped, and the group delay was
  // derived from it, exactly as the command-line tool does.
  const QByteArray results = ReadFile(QDir(folder_->path()).filePath(QStringLiteral("broken.spv")));
  QVERIFY(QFileInfo::exists(QDir(folder_->path()).filePath(QStringLiteral("broken.gdv"))));
  const QString reference = RunCommandLineTool(structure);
  QVERIFY(!reference.isEmpty());
  QCOMPARE(results, ReadFile(reference.chopped(3) + QStringLiteral(".spv")));
  QCOMPARE(ReadFile(QDir(folder_->path()).filePath(QStringLiteral("broken.gdv"))),
           ReadFile(reference.chopped(3) + QStringLiteral(".gdv")));

  // Back to idle.
  QCOMPARE(Client()->Closable(), 1);
  QVERIFY(frame_->Action(kCmAnalyse)->isEnabled());
  QCOMPARE(Client()->cursor().shape(), Qt::ArrowCursor);
  QVERIFY(Client()->Surface().isNull());
}

void AnalyseCommandTest::RefusedAnalysisKeepsTheOlderPair() {
  const QString structure = CopyFixture("cli/geometry_error.iv", QStringLiteral("broken.iv"));
  const QString results = QDir(folder_->path()).filePath(QStringLiteral("broken.spv"));
  const QString groupDelay = QDir(folder_->path()).filePath(QStringLiteral("broken.gdv"));
  const QByteArray olderResults = "older results\n";
  const QByteArray olderGroupDelay = "older group delay\n";
  for (const auto& [path, bytes] : {std::pair{results, olderResults}, std::pair{groupDelay, olderGroupDelay}}) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  driver.onMessageBox = [&](QMessageBox* box) { QTest::mouseClick(box->buttons().value(0), Qt::LeftButton); };
  TriggerAnalyse();

  QCOMPARE(driver.messageBoxes, 1);
  // Refused before its first point: the older pair stays byte for byte, and nothing else is left.
  QCOMPARE(ReadFile(results), olderResults);
  QCOMPARE(ReadFile(groupDelay), olderGroupDelay);
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void AnalyseCommandTest::RunShowsBusyStateMessageAndProgressInPlace() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  TDrawWindow* client = Client();
  const QPoint origin = client->mapToGlobal(QPoint(0, 0));
  const int width = client->width();
  const int height = client->height();
  auto* analyzeButton =
      qobject_cast<TPressHintButton*>(frame_->ToolBar()->widgetForAction(frame_->ToolBar()->actions().value(0)));
  QVERIFY(analyzeButton != nullptr && analyzeButton->CommandId() == kCmAnalyse);

  std::vector<DrawnSeen> seen;
  bool closeGranted = false;
  bool exitClosedClient = false;
  bool secondDialog = false;
  SetDrawTextObserver([&](int x, int y, std::string_view text) {
    DrawnSeen drawn;
    drawn.x = x;
    drawn.y = y;
    drawn.text = QString::fromStdString(std::string(text));
    drawn.client = ShownClient();
    drawn.cursorShape = client->cursor().shape();
    drawn.windowCursorShape = frame_->windowHandle()->cursor().shape();
    drawn.cursorHotSpot = client->cursor().hotSpot();
    drawn.pointer = QCursor::pos();
    drawn.closable = client->Closable();
    drawn.analyzeEnabled = frame_->Action(kCmAnalyse)->isEnabled();
    drawn.analyzeButtonEnabled = analyzeButton->isEnabled();
    if (seen.size() == 2) {
      // Close requests and a second Analyze in the middle of the run.
      closeGranted = frame_->close();
      frame_->Action(kCmExit)->trigger();
      exitClosedClient = frame_->Client() == nullptr;
      frame_->Action(kCmAnalyse)->trigger();
      secondDialog = SecondAnalyseOpensDialog(client);
    }
    seen.push_back(drawn);
  });
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();

  QCOMPARE(driver.fileDialogs, 1);
  QVERIFY(!closeGranted);
  QVERIFY(!exitClosedClient);
  QVERIFY(!secondDialog);
  // The busy message, then one progress text for each of the five points.
  QCOMPARE(seen.size(), std::size_t{6});
  QCOMPARE(seen[0].text, kBusyMessage);
  QCOMPARE(seen[0].x, width / 2 - 180);
  QCOMPARE(seen[0].y, height / 2 - 40);
  for (int point = 0; point <= 4; ++point) {
    const DrawnSeen& drawn = seen[static_cast<std::size_t>(point) + 1];
    QCOMPARE(drawn.text, QStringLiteral("Frequency point: %1 / 4").arg(point));
    QCOMPARE(drawn.x, width / 2 - 100);
    QCOMPARE(drawn.y, height / 2);
  }

  // The busy message shows at once, black, placed by its top left corner, and nothing else.
  const QRect busyInk = ExpectedInk(kBusyMessage, seen[0].x, seen[0].y);
  const QRect shownInk = InkBox(seen[0].client, seen[0].client.rect());
  QVERIFY2(SameRectWithin(shownInk, busyInk, 1),
           qPrintable(RectText(shownInk) + QStringLiteral(" vs ") + RectText(busyInk)));
  QVERIFY(DarkestGrey(seen[0].client, busyInk) < 40);
  QCOMPARE(seen[0].closable, 0);
  QVERIFY(!seen[0].analyzeEnabled);

  const QRect busyBox = ExpectedBox(kBusyMessage, seen[0].x, seen[0].y);
  for (std::size_t k = 1; k < seen.size(); ++k) {
    const DrawnSeen& drawn = seen[k];
    // Busy: the cursor, the pointer 50 pixels in from the top right corner, close refused,
    // Analyze off in the menu and on the tool bar.
    QCOMPARE(drawn.cursorShape, Qt::BitmapCursor);
    QCOMPARE(drawn.windowCursorShape, Qt::BitmapCursor);
    QCOMPARE(drawn.cursorHotSpot, QPoint(kBusyCursorHotX, kBusyCursorHotY));
    QCOMPARE(drawn.pointer, QPoint(origin.x() + width - 50, origin.y() + 50));
    QCOMPARE(drawn.closable, 0);
    QVERIFY(!drawn.analyzeEnabled);
    QVERIFY(!drawn.analyzeButtonEnabled);

    // The progress text shows at once where it must, and the busy message stays.
    const QRect ink = ExpectedInk(drawn.text, drawn.x, drawn.y);
    const QRect box = ExpectedBox(drawn.text, drawn.x, drawn.y);
    const QRect shown = InkBox(drawn.client, box.adjusted(-4, -4, 4, 4));
    QVERIFY2(SameRectWithin(shown, ink, 1),
             qPrintable(drawn.text + QStringLiteral(": ") + RectText(shown) + QStringLiteral(" vs ") + RectText(ink)));
    QVERIFY(DarkestGrey(drawn.client, ink) < 40);
    QVERIFY(SamePixels(drawn.client, seen[0].client, busyBox));
    // Nothing outside the two texts.
    QImage rest = drawn.client;
    QPainter blankTexts(&rest);
    blankTexts.fillRect(busyBox, Qt::white);
    blankTexts.fillRect(box, Qt::white);
    blankTexts.end();
    QVERIFY(InkBox(rest, rest.rect()).isNull());
  }

  // Each progress text hides the one under it entirely: the area shows exactly what the text
  // alone shows on a blank window.
  SetDrawTextObserver(DrawTextObserver());
  for (std::size_t k = 2; k < seen.size(); ++k) {
    TDrawWindow blank;
    blank.resize(client->size());
    {
      TClientDrawingContext dc(&blank);
      dc.DrawText(seen[k].x, seen[k].y, seen[k].text.toStdString());
      const QImage alone = blank.grab().toImage().convertToFormat(QImage::Format_RGB32);
      const QRect area =
          ExpectedBox(seen[k - 1].text, seen[k].x, seen[k].y).united(ExpectedBox(seen[k].text, seen[k].x, seen[k].y));
      QVERIFY2(SamePixels(seen[k].client, alone, area), qPrintable(seen[k].text));
    }
  }
}

void AnalyseCommandTest::AfterTheRunTheClientIsBlankWithArrowAndTheWindowCloses() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  int drawn = 0;
  SetDrawTextObserver([&](int, int, std::string_view) { ++drawn; });
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();
  QCOMPARE(drawn, 6);

  // Repainted blank at once, with nothing left to paint later.
  const QImage shown = ShownClient();
  QVERIFY2(InkBox(shown, shown.rect()).isNull(), qPrintable(RectText(InkBox(shown, shown.rect()))));
  QVERIFY(Client()->Surface().isNull());
  QTest::qWait(20);
  const QImage later = Client()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QVERIFY(InkBox(later, later.rect()).isNull());
  // The standard arrow, on the window too; the pointer is not moved back.
  QCOMPARE(Client()->cursor().shape(), Qt::ArrowCursor);
  QVERIFY(frame_->windowHandle() != nullptr);
  QCOMPARE(frame_->windowHandle()->cursor().shape(), Qt::ArrowCursor);
  const QPoint origin = Client()->mapToGlobal(QPoint(0, 0));
  QCOMPARE(QCursor::pos(), QPoint(origin.x() + Client()->width() - 50, origin.y() + 50));
  QCOMPARE(Client()->Closable(), 1);
  QVERIFY(frame_->Action(kCmAnalyse)->isEnabled());

  // The window closes now.
  QPointer<TDrawWindow> client = Client();
  QVERIFY(frame_->close());
  QVERIFY(QTest::qWaitFor([&] { return frame_.isNull(); }));
  QVERIFY(client.isNull());
}

void AnalyseCommandTest::SecondAnalyseOpensTheDialogOnThePreviousPath() {
  const QString first = CopyFixture("cli/small.iv", QStringLiteral("first/small.iv"));
  const QString other = CopyFixture("cli/small.iv", QStringLiteral("other.iv"));
  ModalDriver driver;
  driver.onFileDialog = Choose(first);
  TriggerAnalyse();
  QVERIFY(QFileInfo::exists(first.chopped(3) + QStringLiteral(".gdv")));

  QStringList selected;
  QString name;
  QString directory;
  driver.onFileDialog = [&](QFileDialog* dialog) {
    selected = dialog->selectedFiles();
    name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    directory = dialog->directory().absolutePath();
    Choose(other)(dialog);
  };
  TriggerAnalyse();
  QCOMPARE(selected, QStringList{first});
  QCOMPARE(name, QStringLiteral("small.iv"));
  QCOMPARE(directory, QFileInfo(first).absolutePath());
  QVERIFY(QFileInfo::exists(QDir(folder_->path()).filePath(QStringLiteral("other.gdv"))));

  // And the third one shows the second choice.
  driver.onFileDialog = [&](QFileDialog* dialog) {
    selected = dialog->selectedFiles();
    dialog->reject();
  };
  TriggerAnalyse();
  QCOMPARE(selected, QStringList{other});
  QCOMPARE(driver.fileDialogs, 3);
}

void AnalyseCommandTest::NameWithoutIvEndingLosesItsLastThreeCharacters() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("run.txt"));
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();
  QCOMPARE(driver.messageBoxes, 0);
  QCOMPARE(QDir(folder_->path()).entryList(QDir::Files),
           QStringList({QStringLiteral("run..gdv"), QStringLiteral("run..spv"), QStringLiteral("run.txt")}));
  QVERIFY(!ReadFile(QDir(folder_->path()).filePath(QStringLiteral("run..spv"))).isEmpty());
  QVERIFY(!ReadFile(QDir(folder_->path()).filePath(QStringLiteral("run..gdv"))).isEmpty());
}

void AnalyseCommandTest::ExtendedAccuracyGivesTheFilesOfTheCommandLineToolsExtendedAnalysis() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("extended/f.iv"));
  const QString base = structure.chopped(3);
  Client()->SetExtendedAccuracy(true);
  const auto restore = qScopeGuard([this] { Client()->SetExtendedAccuracy(false); });

  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();
  QCOMPARE(driver.messageBoxes, 0);
  const QByteArray results = ReadFile(base + QStringLiteral(".spv"));
  QVERIFY(!results.isEmpty());

  const QString extended = RunCommandLineTool(structure, {QStringLiteral("--extended")});
  QVERIFY(!extended.isEmpty());
  QCOMPARE(results, ReadFile(extended.chopped(3) + QStringLiteral(".spv")));
  QCOMPARE(ReadFile(base + QStringLiteral(".gdv")), ReadFile(extended.chopped(3) + QStringLiteral(".gdv")));
  // Not the default path's bytes (the tool's run overwrites the copy's outputs).
  const QString plain = RunCommandLineTool(structure);
  QVERIFY(results != ReadFile(plain.chopped(3) + QStringLiteral(".spv")));
}

void AnalyseCommandTest::CountsOverTheirLimitsOfferExtendedAccuracy() {
  const QString structure = CopyFixture("cli/small_over_limits.iv", QStringLiteral("over/f.iv"));
  const QString base = structure.chopped(3);
  const auto restore = qScopeGuard([this] { Client()->SetExtendedAccuracy(false); });
  QStringList texts;
  ModalDriver driver;
  driver.onFileDialog = Choose(structure);
  // No: the box says which counts are over which limit and how to analyse it; nothing is changed.
  driver.onMessageBox = [&](QMessageBox* box) {
    texts << box->text();
    QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
  };
  TriggerAnalyse();
  QCOMPARE(texts.size(), 1);
  QVERIFY2(texts[0].startsWith(QStringLiteral("VELD Analysis\n\nnumber of basis functions = 45 (line 4) is over its "
                                              "limit: at most 44; number of modes = 18 (line 8)")),
           qPrintable(texts[0]));
  QVERIFY(texts[0].contains(QStringLiteral("Options > Extended accuracy")));
  QVERIFY(!Client()->ExtendedAccuracy());
  QVERIFY(ShownResultsWindows().isEmpty());

  // Yes: Extended accuracy is turned on and the same file analysed with it, as the tool's --extended does.
  driver.onFileDialog = Choose(structure);
  driver.onMessageBox = [&](QMessageBox* box) { QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton); };
  TriggerAnalyse();
  QCOMPARE(driver.messageBoxes, 2);
  QCOMPARE(driver.fileDialogs, 2);
  QVERIFY(Client()->ExtendedAccuracy());
  const QString extended = RunCommandLineTool(structure, {QStringLiteral("--extended")});
  QVERIFY(!extended.isEmpty());
  QCOMPARE(ReadFile(base + QStringLiteral(".spv")), ReadFile(extended.chopped(3) + QStringLiteral(".spv")));
  QCOMPARE(ShownResultsWindows().size(), 1);
}

void AnalyseCommandTest::ClientIsRepaintedBeforeTheBusyText() {
  // Without a compositor the file dialog's pixels stay on the screen until the client is painted, and
  // the analysis blocks the event loop: the client must be painted once between the dialog's end and
  // the busy text.
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  PaintCounter paints(Client());
  int paintsWhenChosen = -1;
  int paintsAtBusyText = -1;
  SetDrawTextObserver([&](int, int, std::string_view text) {
    if (text == kBusyMessage.toStdString()) paintsAtBusyText = paints.count;
  });
  ModalDriver driver;
  driver.onFileDialog = [&](QFileDialog* dialog) {
    Choose(structure)(dialog);
    paintsWhenChosen = paints.count;
  };
  TriggerAnalyse();
  QVERIFY(paintsWhenChosen >= 0);
  // The busy text repaints only its own box; the whole client must have been painted before it.
  QVERIFY2(
      paintsAtBusyText > paintsWhenChosen,
      qPrintable(
          QStringLiteral("%1 paints when chosen, %2 at the busy text").arg(paintsWhenChosen).arg(paintsAtBusyText)));
}

void AnalyseCommandTest::CompleteRunOpensAResultsWindowThatClosesWithTheMainWindow() {
  // A run stopped by an error opens none.
  const QString broken = CopyFixture("cli/geometry_error.iv", QStringLiteral("broken.iv"));
  ModalDriver driver;
  driver.onFileDialog = Choose(broken);
  TriggerAnalyse();
  QCOMPARE(driver.messageBoxes, 1);
  QVERIFY(ShownResultsWindows().isEmpty());

  // Each complete run opens one, its own top-level window, not modal, titled by the structure file.
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  driver.onFileDialog = Choose(structure);
  TriggerAnalyse();
  TriggerAnalyse();
  const QList<TResultsWindow*> windows = ShownResultsWindows();
  QCOMPARE(windows.size(), 2);
  TResultsWindow* window = windows.first();
  QVERIFY(window->isWindow());
  QVERIFY(window->parentWidget() == nullptr);
  QVERIFY(!window->isModal());
  QCOMPARE(window->TitleText(), QStringLiteral("Small structure for the command-line tests"));
  QVERIFY(window->SummaryText().contains(QStringLiteral("pass band"), Qt::CaseInsensitive));
  QVERIFY(window->ProblemText().isEmpty());
  // The run computed the full 2-port: |S22| is drawn beside |S11| and |S21|.
  QCOMPARE(window->Page().magnitude.traces.size(), std::size_t{3});
  QCOMPARE(window->Page().magnitude.traces[1].pointCount(), std::size_t{5});
  QCOMPARE(window->Page().magnitude.traces[2].name, std::string("|S22|"));
  QCOMPARE(window->Page().magnitude.traces[2].pointCount(), std::size_t{5});
  QVERIFY(window->Page().structure.has_value());
  QVERIFY(window->windowTitle().endsWith(QStringLiteral("small.spv")));
  QVERIFY(window->HoldsTwoPort());
  QVERIFY(window->ExportTouchstoneAction()->isEnabled());
  QVERIFY(window->ExportTableAction()->isEnabled());
  // The main window and its client behave as before.
  QCOMPARE(Client()->Closable(), 1);
  QVERIFY(frame_->Action(kCmAnalyse)->isEnabled());

  // Closing a results window leaves the main window; closing the main window closes the others.
  QPointer<TResultsWindow> first = windows[0];
  QPointer<TResultsWindow> second = windows[1];
  QVERIFY(first->close());
  QVERIFY(QTest::qWaitFor([&] { return first.isNull(); }));
  QVERIFY(frame_->isVisible());
  QVERIFY(frame_->close());
  QVERIFY(QTest::qWaitFor([&] { return frame_.isNull() && second.isNull(); }));
}

void AnalyseCommandTest::OpenResultsShowsAResultsFileOrSaysWhyNot() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  const QString reference = RunCommandLineTool(structure);
  QVERIFY(!reference.isEmpty());
  const QString results = reference.chopped(3) + QStringLiteral(".spv");

  ModalDriver driver;
  driver.onFileDialog = Choose(results);
  frame_->Action(kCmOpenResults)->trigger();
  QCOMPARE(driver.fileDialogs, 1);
  QCOMPARE(driver.messageBoxes, 0);
  QList<TResultsWindow*> windows = ShownResultsWindows();
  QCOMPARE(windows.size(), 1);
  // The structure file beside it names the page.
  QCOMPARE(windows.first()->TitleText(), QStringLiteral("Small structure for the command-line tests"));
  QVERIFY(windows.first()->Page().groupDelay.note.empty());

  // A file that is not a results file: a message that says so and where, and no window.
  const QString bogus = CopyFixture("cli/small.iv", QStringLiteral("bogus.spv"));
  QString text;
  QString title;
  driver.onFileDialog = Choose(bogus);
  driver.onMessageBox = [&](QMessageBox* box) {
    text = box->text();
    title = box->windowTitle();
  };
  frame_->Action(kCmOpenResults)->trigger();
  QCOMPARE(driver.messageBoxes, 1);
  QCOMPARE(title, QStringLiteral("KORVANE"));
  QCOMPARE(text, QFile::decodeName(QFile::encodeName(bogus)) +
                     QStringLiteral(": line 1: not a results file: it begins with 'Small structure for the ...', not "
                                    "'Number of frequency points :'"));
  QCOMPARE(ShownResultsWindows().size(), 1);

  // The window's own commands: legend toggles, wheel zoom and its reset, the read-out, saving the page.
  TResultsWindow* window = ShownResultsWindows().first();
  korvane::InteractiveChartView* view = window->ChartView(korvane::PageChart::kMagnitude);
  view->SetTraceShown(0, false);
  for (QAbstractSeries* series : korvane::TraceSeries(view->chart(), 0)) QVERIFY(!series->isVisible());
  QVERIFY(!view->ReadOut(10.0).contains(QStringLiteral("|S11|")));
  QVERIFY(view->ReadOut(10.0).startsWith(QStringLiteral("f = 10.0000 GHz   |S21| ")));
  view->SetTraceShown(0, true);
  QVERIFY(view->ReadOut(10.0).contains(QStringLiteral("|S11| ")));
  auto* x = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
  const QPointF centre = view->mapFromScene(view->chart()->mapToScene(view->chart()->plotArea().center()));
  QWheelEvent wheel(centre, view->viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &wheel);
  QVERIFY(x->max() - x->min() < 1.0);  // closer in than the whole sweep of 1 GHz
  // The phase chart follows in frequency.
  auto* phaseX =
      qobject_cast<QValueAxis*>(window->ChartView(korvane::PageChart::kPhase)->chart()->axes(Qt::Horizontal).value(0));
  QCOMPARE(phaseX->max() - phaseX->min(), x->max() - x->min());
  window->ResetZoom();
  QCOMPARE(x->min(), 9.5);
  QCOMPARE(x->max(), 10.5);
  // The pointer over the plot area shows the cross-hair's read-out in the status bar; leaving clears it.
  auto* readOut = window->statusBar()->findChild<QLabel*>();
  QVERIFY(readOut != nullptr);
  QMouseEvent move(QEvent::MouseMove, centre, view->viewport()->mapToGlobal(centre), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  // The centre lies at 10 GHz to within a pixel; the values are those of the sweep point there.
  QVERIFY2(readOut->text().startsWith(QStringLiteral("f = 10.00")), qPrintable(readOut->text()));
  QCOMPARE(readOut->text().section(QStringLiteral(" GHz"), 1), view->ReadOut(10.0).section(QStringLiteral(" GHz"), 1));
  QVERIFY(readOut->text().contains(QStringLiteral("|S11| ")));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(view, &leave);
  QVERIFY(readOut->text().isEmpty());
  // A click on a legend entry hides its trace, a second shows it again.
  QLegendMarker* marker = view->chart()->legend()->markers().value(0);
  QVERIFY(marker != nullptr);
  emit marker->clicked();
  QVERIFY(!view->TraceShown(0));
  emit marker->clicked();
  QVERIFY(view->TraceShown(0));
  // A rubber band zooms to what it spans.
  const QRectF area = view->chart()->plotArea();
  const QPoint from = view->mapFromScene(view->chart()->mapToScene(area.topLeft() + QPointF(area.width() * 0.25, 5)));
  const QPoint to =
      view->mapFromScene(view->chart()->mapToScene(area.topLeft() + QPointF(area.width() * 0.5, area.height() - 5)));
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(view->viewport(), to);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
  QVERIFY2(std::fabs(x->min() - 9.75) < 0.02 && std::fabs(x->max() - 10.0) < 0.02,
           qPrintable(QStringLiteral("%1 .. %2 GHz").arg(x->min()).arg(x->max())));
  window->ResetZoom();
  const QString image = QDir(folder_->path()).filePath(QStringLiteral("page.svg"));
  QVERIFY(window->SaveImage(image));
  QVERIFY(ReadFile(image).startsWith("<?xml"));
  QVERIFY(!window->SaveImage(QDir(folder_->path()).filePath(QStringLiteral("page.gif"))));
  QCOMPARE(driver.messageBoxes, 2);
}

void AnalyseCommandTest::ExportsWriteTheFilesOfTheCommandLine_data() {
  QTest::addColumn<bool>("openResults");  // the window of File > Open results, else of Analyze
  QTest::addColumn<bool>("extended");     // Options > Extended accuracy
  QTest::newRow("after Analyze") << false << false;
  QTest::newRow("after Analyze, extended accuracy") << false << true;
  QTest::newRow("results opened") << true << false;
  QTest::newRow("results opened, extended accuracy") << true << true;
}

void AnalyseCommandTest::ExportsWriteTheFilesOfTheCommandLine() {
  QFETCH(bool, openResults);
  QFETCH(bool, extended);
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  Client()->SetExtendedAccuracy(extended);
  const auto restore = qScopeGuard([this] { Client()->SetExtendedAccuracy(false); });
  QStringList options;
  // The desktop program's exports carry no self-check comment: the tool's without its self-check.
  if (extended) options << QStringLiteral("--extended") << QStringLiteral("--no-self-check");
  const QString tool =
      RunCommandLineTool(structure, options + QStringList{QStringLiteral("--touchstone"), QStringLiteral("--csv")});
  QVERIFY(!tool.isEmpty());
  const QByteArray touchstone = ReadFile(tool.chopped(3) + QStringLiteral(".s2p"));
  const QByteArray table = ReadFile(tool.chopped(3) + QStringLiteral(".csv"));
  QVERIFY(touchstone.startsWith("! KORVANE 2-port"));
  QVERIFY(table.startsWith("freq_ghz,"));

  ModalDriver driver;
  driver.onFileDialog = Choose(openResults ? structure.chopped(3) + QStringLiteral(".spv") : structure);
  if (openResults) {
    QVERIFY(!RunCommandLineTool(structure).isEmpty());
    QFile::copy(tool.chopped(3) + QStringLiteral(".spv"), structure.chopped(3) + QStringLiteral(".spv"));
    frame_->Action(kCmOpenResults)->trigger();
  } else {
    TriggerAnalyse();
  }
  QCOMPARE(driver.messageBoxes, 0);
  const QList<TResultsWindow*> windows = ShownResultsWindows();
  QCOMPARE(windows.size(), 1);
  TResultsWindow* window = windows.first();
  QCOMPARE(window->HoldsTwoPort(), !openResults);
  QVERIFY(window->ExportTouchstoneAction()->isEnabled());
  QVERIFY(window->ExportTableAction()->isEnabled());

  // The exports take their path from the caller (the menu's file dialog hands it over).
  const QString exported = QDir(folder_->path()).filePath(QStringLiteral("exported.s2p"));
  const QString exportedTable = QDir(folder_->path()).filePath(QStringLiteral("exported.csv"));
  QVERIFY(window->ExportTouchstone(exported));
  QVERIFY(window->HoldsTwoPort());
  QVERIFY(window->ExportTable(exportedTable));
  QCOMPARE(driver.messageBoxes, 0);
  QCOMPARE(ReadFile(exported), touchstone);
  QCOMPARE(ReadFile(exportedTable), table);
  // The page draws |S22| once the 2-port is known, however it became known.
  QCOMPARE(window->Page().magnitude.traces.size(), std::size_t{3});
  QCOMPARE(window->Page().magnitude.traces[2].name, std::string("|S22|"));
  QCOMPARE(window->ChartView(korvane::PageChart::kMagnitude)->chart()->legend()->markers().size(), 3);

  // A file the window was made from is never overwritten: a message, and the file stays.
  const QString results = structure.chopped(3) + QStringLiteral(".spv");
  const QByteArray before = ReadFile(results);
  QVERIFY(!window->ExportTable(results));
  QCOMPARE(driver.messageBoxes, 1);
  QCOMPARE(ReadFile(results), before);
}

void AnalyseCommandTest::ExportsWithoutAUsableStructureFileSayWhy() {
  const QString structure = CopyFixture("cli/small.iv", QStringLiteral("small.iv"));
  const QString tool = RunCommandLineTool(structure);
  QVERIFY(!tool.isEmpty());
  // Results with no structure file beside them: the exports are disabled and say why.
  const QString results = QDir(folder_->path()).filePath(QStringLiteral("alone.spv"));
  QVERIFY(QFile::copy(tool.chopped(3) + QStringLiteral(".spv"), results));
  ModalDriver driver;
  driver.onFileDialog = Choose(results);
  frame_->Action(kCmOpenResults)->trigger();
  QCOMPARE(ShownResultsWindows().size(), 1);
  TResultsWindow* window = ShownResultsWindows().first();
  for (QAction* action : {window->ExportTouchstoneAction(), window->ExportTableAction()}) {
    QVERIFY(!action->isEnabled());
    QVERIFY2(action->statusTip().contains(QStringLiteral("alone.iv")), qPrintable(action->statusTip()));
    QCOMPARE(action->toolTip(), action->statusTip());
  }
  QVERIFY(!window->HoldsTwoPort());
  window->close();

  // A structure file beside them that the analysis refuses: its message, then why nothing was written.
  const QString broken = QDir(folder_->path()).filePath(QStringLiteral("broken.spv"));
  QVERIFY(QFile::copy(tool.chopped(3) + QStringLiteral(".spv"), broken));
  CopyFixture("cli/geometry_error.iv", QStringLiteral("broken.iv"));
  driver.onFileDialog = Choose(broken);
  frame_->Action(kCmOpenResults)->trigger();
  QCOMPARE(ShownResultsWindows().size(), 1);
  window = ShownResultsWindows().first();
  QVERIFY(window->ExportTouchstoneAction()->isEnabled());
  QStringList captions;
  driver.onMessageBox = [&](QMessageBox* box) { captions << box->windowTitle(); };
  const QString exported = QDir(folder_->path()).filePath(QStringLiteral("broken.s2p"));
  QVERIFY(!window->ExportTouchstone(exported));
  QCOMPARE(captions.size(), 2);
  QCOMPARE(captions.last(), QStringLiteral("KORVANE"));
  QVERIFY(!QFileInfo::exists(exported));
  QVERIFY(!window->HoldsTwoPort());
  QVERIFY(window->ExportTouchstoneAction()->isEnabled());
}

int main(int argc, char** argv) { return testing_support::RunShellTests<AnalyseCommandTest>(argc, argv); }

#include "analyse_command_test.moc"
