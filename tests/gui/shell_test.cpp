// The desktop program's main window: frame, menu and hints, tool bar, resources, About box and
// the close rule, driven through the widgets as a user would (offscreen).
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <functional>

#include "gui/about_dialog.h"
#include "gui/commands.h"
#include "gui/decorated_frame.h"
#include "gui/draw_app.h"
#include "gui/draw_window.h"
#include "gui/press_hint_button.h"
#include "gui/shell_resources.h"
#include "support/shell_test_support.h"

namespace {

// Sends a mouse event with an explicit button state, as the window system delivers it.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The receiving widget gets both the local point and the matching screen point. In button goes
  // the one that changed, in buttons those held afterwards: a press is Left/Left, a drag
  // NoButton/Left, a release Left/NoButton.
  QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
  // sendEvent calls the handlers directly, so their effects can be checked on the next line. It
  // also means that a release which opens a modal box returns only after the box has closed.
  QApplication::sendEvent(widget, &event);
}

// Where the keyboard input of dialog goes.
QWidget* KeyTarget(QWidget* dialog) { return dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog; }

// What a test saw of an About box while it was open.
struct AboutSeen {
  // Stays false if the timer saw no visible About box. The other fields then hold only their
  // defaults, so tests check this one first.
  bool opened = false;
  QString title;
  bool modal = false;
  QRect geometry;
  QSize minimumSize;
  QSize maximumSize;
  // Taken from pos(), which counts the window frame, whereas geometry() leaves it out. Under a
  // window manager that draws a frame the two differ.
  QPoint framePosition;
  QString fontFamily;
  int fontPixelSize = 0;
  QString buttonText;
  QRect buttonGeometry;
  bool buttonDefault = false;
  // Runs parallel to alignments: the same index in both lists is the same label, in the order
  // findChildren returns them.
  QList<QPair<QString, QRect>> texts;
  QList<Qt::Alignment> alignments;
};

// Runs command while a timer waits for the About box, records what it shows and dismisses it
// with dismiss. Returns once the command has returned.
AboutSeen RunAbout(const std::function<void()>& command, const std::function<void(TAboutDialog*)>& dismiss) {
  AboutSeen seen;
  // The command does not return while the box is open, so nothing written after it could inspect
  // or dismiss the box. The timer fires inside the box's own event loop and does both from there.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // The cast gives null both when no modal widget is open and when it is some other dialog. In
    // either case the tick does nothing and the next one looks again.
    auto* dialog = qobject_cast<TAboutDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      return;
    }
    // The values are recorded on the first tick that finds the box, before dismiss has touched it.
    // Dismissing is outside this condition and is repeated on later ticks while the box remains
    // visible.
    if (!seen.opened) {
      seen.opened = true;
      seen.title = dialog->windowTitle();
      seen.modal = dialog->isModal();
      seen.geometry = dialog->geometry();
      seen.minimumSize = dialog->minimumSize();
      seen.maximumSize = dialog->maximumSize();
      seen.framePosition = dialog->pos();
      // QFontInfo names the family really used after font matching, so a substituted font shows up
      // here. The pixel size on the next line is the requested one, and would be -1 for a font set
      // in points.
      seen.fontFamily = QFontInfo(dialog->font()).family();
      seen.fontPixelSize = dialog->font().pixelSize();
      seen.buttonText = dialog->OkButton()->text();
      seen.buttonGeometry = dialog->OkButton()->geometry();
      seen.buttonDefault = dialog->OkButton()->isDefault();
      for (QLabel* label : dialog->findChildren<QLabel*>()) {
        seen.texts.append({label->text(), label->geometry()});
        seen.alignments.append(label->alignment());
      }
    }
    dismiss(dialog);
  });
  // Must come before the command, which blocks until the box is dismissed; started later, the
  // timer would leave the box open and the test hanging.
  poll.start();
  command();
  return seen;
}

}  // namespace

// Qt Test calls init and cleanup around each test function, and around each row of a data-driven
// one, so every case starts with a new main window. The application object is shared by all of
// them, and so are the stored settings, which is why a test that changes an option has to put it
// back.
class ShellTest : public QObject {
  Q_OBJECT

 public:
  explicit ShellTest(TDrawApp& app) : app_(app) {}

 private slots:
  void init();
  void cleanup();

  void MainWindowHasTitleSizeIconAndWhiteClient();
  void MenuHasCommandsInOrderWithoutShortcuts();
  void EveryMenuItemCarriesTheHintOfItsId_data();
  void EveryMenuItemCarriesTheHintOfItsId();
  void HighlightedMenuItemShowsHintAndClosingClearsIt();
  void ToolBarHoldsButtonsAndBlankSpacersInOrder();
  void ToolBarIsFixedAndHasNoMenuOrHoverTips();
  void ClientAsksForCommandStatesThroughASignal();
  void ResourcesHaveTheirSizesColoursAndHotSpot();
  void HeldButtonShowsHintUntilDraggedOffAndIssuesNoCommand();
  void ReleaseOverButtonClearsHintAndIssuesCommand();
  void AboutBoxShowsTemplateAndCanBeOpenedRepeatedly();
  void CloseIsRefusedWhileNotClosableAndGrantedOtherwise();
  void CheckedOptionIsRememberedBetweenRuns_data();
  void CheckedOptionIsRememberedBetweenRuns();

 private:
  TDrawApp& app_;
  // Becomes null by itself when the window is deleted. The close test relies on this to see the
  // window go, and cleanup then passes on a null pointer instead of a dangling one.
  QPointer<TMyDecoratedFrame> frame_;
};

void ShellTest::init() {
  frame_ = testing_support::ShowMainWindow(app_);
  // A failure here makes Qt Test skip the test function, so the tests can use frame_ without
  // checking it again.
  QVERIFY(frame_ != nullptr);
}

void ShellTest::cleanup() { testing_support::DeleteMainWindow(frame_); }

void ShellTest::MainWindowHasTitleSizeIconAndWhiteClient() {
  QCOMPARE(frame_->windowTitle(), QStringLiteral("KORVANE - Analysis of Inductive Filters"));
  QCOMPARE(frame_->size(), QSize(400, 300));
  QVERIFY(frame_->windowIcon().availableSizes().contains(QSize(16, 16)));

  TDrawWindow* client = frame_->Client();
  QVERIFY(client != nullptr);
  QCOMPARE(frame_->centralWidget(), client);
  QCOMPARE(client->Closable(), 1);
  // The client lies between the tool bar and the status bar and is blank white.
  QVERIFY(client->geometry().top() >= frame_->ToolBar()->geometry().bottom());
  // QRect::bottom() is top + height - 1, so a client that directly touches the status bar still
  // passes the strict comparison: a client with top 30 and height 240 ends at 269, and the status
  // bar starts at 270.
  QVERIFY(client->geometry().bottom() < frame_->statusBar()->geometry().top());
  const QImage area = client->grab().toImage();
  QCOMPARE(area.pixelColor(area.width() / 2, area.height() / 2), QColor(Qt::white));
  QCOMPARE(area.pixelColor(0, 0), QColor(Qt::white));

  // The status bar is normally blank, in its 10-point normal font.
  QCOMPARE(frame_->HintText(), QString());
  QCOMPARE(frame_->HintPane()->frameShadow(), QFrame::Sunken);
  QCOMPARE(frame_->HintPane()->font().pointSize(), 10);
  QCOMPARE(frame_->HintPane()->font().weight(), QFont::Normal);
}

void ShellTest::MenuHasCommandsInOrderWithoutShortcuts() {
  QMenuBar* bar = frame_->menuBar();
  // A native menu bar would be drawn by the desktop outside the window, and the tests that click
  // at the positions of its titles would have nothing to hit.
  QVERIFY(!bar->isNativeMenuBar());
  const QList<QAction*> popups = bar->actions();
  QCOMPARE(popups.size(), 3);
  QCOMPARE(popups[0]->text(), QStringLiteral("&File"));
  QCOMPARE(popups[1]->text(), QStringLiteral("&Options"));
  QCOMPARE(popups[2]->text(), QStringLiteral("&Help"));
  // Checked before the popups are opened up below, since menu() is null for a title without a
  // popup and the next lines dereference it.
  QVERIFY(popups[0]->menu() != nullptr && popups[1]->menu() != nullptr && popups[2]->menu() != nullptr);

  // Analyze first and Exit last, with their mnemonics; Open results between them, before the separator.
  const QList<QAction*> file = popups[0]->menu()->actions();
  // The separator is an action too, so three commands give four entries, and the loop at the end
  // leaves out index 2.
  QCOMPARE(file.size(), 4);
  QCOMPARE(file[0]->text(), QStringLiteral("&Analyze"));
  QCOMPARE(file[0]->data().toInt(), 202);
  QCOMPARE(file[1]->text(), QStringLiteral("&Open results..."));
  QCOMPARE(file[1]->data().toInt(), 206);
  QVERIFY(file[2]->isSeparator());
  QCOMPARE(file[3]->text(), QStringLiteral("&Exit"));
  QCOMPARE(file[3]->data().toInt(), 203);
  const QList<QAction*> options = popups[1]->menu()->actions();
  QCOMPARE(options.size(), 2);
  QCOMPARE(options[0]->text(), QStringLiteral("&Extended accuracy"));
  QCOMPARE(options[0]->data().toInt(), 207);
  QCOMPARE(options[1]->text(), QStringLiteral("&Fast sweep"));
  QCOMPARE(options[1]->data().toInt(), 208);
  for (QAction* option : options) {
    QVERIFY(option->isCheckable());
    QVERIFY(!option->isChecked());  // off by default: the settings of these tests start empty
  }
  const QList<QAction*> help = popups[2]->menu()->actions();
  QCOMPARE(help.size(), 1);
  QCOMPARE(help[0]->text(), QStringLiteral("&About"));
  QCOMPARE(help[0]->data().toInt(), 205);

  for (QAction* action : {file[0], file[1], file[3], options[0], options[1], help[0]}) {
    // Compares pointers, not texts: looking up the id kept in the item's data must give the very
    // action that is in the menu. Otherwise enabling or triggering a command by id would not reach
    // the item the user sees.
    QCOMPARE(frame_->Action(action->data().toInt()), action);
    // The letters marked with & are mnemonics, which work through the open menu and are not
    // counted as shortcuts.
    QVERIFY2(action->shortcuts().isEmpty(), qPrintable(action->text()));
    QVERIFY2(action->isEnabled(), qPrintable(action->text()));
  }
}

void ShellTest::EveryMenuItemCarriesTheHintOfItsId_data() {
  // The column names and types must match the QFETCH lines of the test function, which runs once
  // for each row.
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("hint");
  QTest::newRow("Analyze") << 202 << QStringLiteral("Analyzes a VELD structure");
  QTest::newRow("Exit") << 203 << QStringLiteral("Exits the application");
  QTest::newRow("About") << 205 << QStringLiteral("Gives information about the application");
  QTest::newRow("Open results") << 206 << QStringLiteral("Shows the response of an existing results file");
  QTest::newRow("Extended accuracy")
      << 207 << QStringLiteral("Analyzes beyond the structure file's capacities, with counts chosen for each junction");
  QTest::newRow("Fast sweep")
      << 208 << QStringLiteral("Fits the sweep from a few exact points, each point within 1e-4 of the exact one");
}

void ShellTest::EveryMenuItemCarriesTheHintOfItsId() {
  QFETCH(int, id);
  QFETCH(QString, hint);
  QCOMPARE(HintString(id), hint);
  QCOMPARE(frame_->Action(id)->statusTip(), hint);
  // 204 lies within the range of ids but belongs to no menu item. An id without a hint gives an
  // empty string.
  QCOMPARE(HintString(204), QString());
  // The popup titles carry no status tip, which is why pointing at a title blanks the hint pane.
  QCOMPARE(frame_->menuBar()->actions()[0]->statusTip(), QString());
  QCOMPARE(frame_->menuBar()->actions()[1]->statusTip(), QString());
  QCOMPARE(frame_->menuBar()->actions()[2]->statusTip(), QString());
}

void ShellTest::HighlightedMenuItemShowsHintAndClosingClearsIt() {
  QMenuBar* bar = frame_->menuBar();
  QAction* fileTitle = bar->actions()[0];
  QAction* helpTitle = bar->actions()[2];
  QMenu* file = fileTitle->menu();
  QMenu* help = helpTitle->menu();
  const QList<QAction*> items = file->actions();

  // actionGeometry is in the bar's own coordinates, as mouseClick expects. Positions in the popup
  // below are likewise relative to the popup, not to the bar.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileTitle).center());
  QTRY_VERIFY(file->isVisible());
  QCOMPARE(frame_->HintText(), QString());

  QTest::mouseMove(file, file->actionGeometry(items[0]).center());
  // Polls instead of comparing once, because the highlight and its hint may follow the mouse move
  // only after a turn of the event loop.
  QTRY_COMPARE(frame_->HintText(), QStringLiteral("Analyzes a VELD structure"));
  QTest::mouseMove(file, file->actionGeometry(items[1]).center());
  QTRY_COMPARE(frame_->HintText(), QStringLiteral("Shows the response of an existing results file"));
  QTest::mouseMove(file, file->actionGeometry(items[2]).center());  // the separator
  QTRY_COMPARE(frame_->HintText(), QString());
  QTest::mouseMove(file, file->actionGeometry(items[3]).center());
  QTRY_COMPARE(frame_->HintText(), QStringLiteral("Exits the application"));

  // Back on the popup title: empty hint, the popup stays open.
  QTest::mouseMove(bar, bar->actionGeometry(fileTitle).center());
  QTRY_COMPARE(frame_->HintText(), QString());
  QTest::mouseMove(file, file->actionGeometry(items[0]).center());
  QTRY_COMPARE(frame_->HintText(), QStringLiteral("Analyzes a VELD structure"));

  // Closing the menu clears the hint.
  QTest::keyClick(file, Qt::Key_Escape);
  QTRY_VERIFY(!file->isVisible());
  // Compared once, without waiting: by the time the popup is hidden the hint must already be gone.
  QCOMPARE(frame_->HintText(), QString());

  // The Help menu in the same way.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(helpTitle).center());
  QTRY_VERIFY(help->isVisible());
  QTest::mouseMove(help, help->actionGeometry(help->actions()[0]).center());
  QTRY_COMPARE(frame_->HintText(), QStringLiteral("Gives information about the application"));
  // Closed by the program this time, not with Escape, so the hint has to be cleared whichever way
  // the popup goes away.
  help->close();
  QTRY_VERIFY(!help->isVisible());
  QCOMPARE(frame_->HintText(), QString());
}

void ShellTest::ToolBarHoldsButtonsAndBlankSpacersInOrder() {
  QToolBar* bar = frame_->ToolBar();
  QCOMPARE(frame_->toolBarArea(bar), Qt::TopToolBarArea);
  QCOMPARE(bar->orientation(), Qt::Horizontal);
  QCOMPARE(bar->iconSize(), QSize(20, 20));
  const QList<QAction*> items = bar->actions();
  QCOMPARE(items.size(), 4);
  QList<QWidget*> widgets;
  for (QAction* item : items) {
    // The gaps are small widgets of their own in the bar. They therefore have a widget to fetch
    // and occupy indexes 1 and 2, which puts the About button at index 3.
    QVERIFY(!item->isSeparator());  // no drawn separator lines
    widgets.append(bar->widgetForAction(item));
    QVERIFY(widgets.back() != nullptr);
  }
  auto* analyze = qobject_cast<TPressHintButton*>(widgets[0]);
  auto* about = qobject_cast<TPressHintButton*>(widgets[3]);
  QVERIFY(analyze != nullptr && about != nullptr);
  QCOMPARE(analyze->CommandId(), 202);
  QCOMPARE(about->CommandId(), 205);
  for (QWidget* spacer : {widgets[1], widgets[2]}) {
    QVERIFY(qobject_cast<QAbstractButton*>(spacer) == nullptr);
    QCOMPARE(spacer->size(), QSize(6, 6));
  }
  for (int i = 1; i < widgets.size(); ++i) {
    // Order in the action list alone does not prove order on the screen, so each widget must also
    // start to the right of the one before it. As right() is left + width - 1, direct neighbours
    // pass.
    QVERIFY(widgets[i]->geometry().left() > widgets[i - 1]->geometry().right());
  }
  for (TPressHintButton* button : {analyze, about}) {
    QVERIFY(button->isEnabled());
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCOMPARE(button->icon().actualSize(QSize(20, 20)), QSize(20, 20));
    QVERIFY(button->icon().availableSizes().contains(QSize(20, 20)));
    QVERIFY(button->width() >= 20 && button->height() >= 20);
  }
  // The glyph is drawn unscaled: its pixels come out one to one, the grey around it as the face.
  const QImage shown = analyze->icon().pixmap(QSize(20, 20)).toImage();
  const QImage glyph = GlyphBitmap(202);
  QCOMPARE(shown.size(), QSize(20, 20));
  // This corner and the point (4, 15) are the same grey, 192, in the bitmap, yet here alpha must
  // be 0 while the other pixel must come out unchanged and opaque. Making every grey pixel
  // transparent would therefore fail; only the grey outside the drawing may go.
  QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
  QCOMPARE(shown.pixel(11, 5), glyph.pixel(11, 5));
  QCOMPARE(shown.pixel(4, 15), glyph.pixel(4, 15));  // light grey inside the drive stays
  QCOMPARE(glyph.pixel(4, 15), qRgb(192, 192, 192));

  // Following the enabled state of the command.
  frame_->Client()->SetCommandEnabled(202, false);
  // One request through the client has to reach both the button and the menu action, and at once,
  // since no events are processed in between.
  QVERIFY(!analyze->isEnabled());
  QVERIFY(!frame_->Action(202)->isEnabled());
  frame_->Client()->SetCommandEnabled(202, true);
  QVERIFY(analyze->isEnabled());
}

void ShellTest::ClientAsksForCommandStatesThroughASignal() {
  // Without a frame the request goes nowhere but out as the signal.
  TDrawWindow bare;
  // The spy has to be connected before the call, as it records only signals sent from then on. In
  // requests.at(0).at(1) the first index is the emission and the second its argument.
  QSignalSpy requests(&bare, &TDrawWindow::CommandEnabledChanged);
  bare.SetCommandEnabled(kCmAnalyse, false);
  QCOMPARE(requests.count(), 1);
  QCOMPARE(requests.at(0).at(0).toInt(), kCmAnalyse);
  QCOMPARE(requests.at(0).at(1).toBool(), false);

  // In the frame it reaches the command's action only.
  frame_->Client()->SetCommandEnabled(kCmAbout, false);
  QVERIFY(!frame_->Action(kCmAbout)->isEnabled());
  QVERIFY(frame_->Action(kCmAnalyse)->isEnabled());
  QVERIFY(frame_->Action(kCmExit)->isEnabled());
  frame_->Client()->SetCommandEnabled(kCmAbout, true);
  QVERIFY(frame_->Action(kCmAbout)->isEnabled());
}

void ShellTest::ToolBarIsFixedAndHasNoMenuOrHoverTips() {
  QToolBar* bar = frame_->ToolBar();
  QVERIFY(!bar->isMovable());
  QVERIFY(!bar->isFloatable());
  // QMainWindow asks this method for its context menu, which by default lists the tool bars to
  // show or hide. Null means no menu.
  QVERIFY(frame_->createPopupMenu() == nullptr);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(bar, &menuEvent);
  QApplication::processEvents();
  QVERIFY(QApplication::activePopupWidget() == nullptr);

  auto* button = qobject_cast<TPressHintButton*>(bar->widgetForAction(bar->actions()[0]));
  QVERIFY(button != nullptr);
  QCOMPARE(button->toolTip(), QString());
  const QPoint centre = button->rect().center();
  QEnterEvent enter{QPointF(centre), QPointF(centre), QPointF(button->mapToGlobal(centre))};
  QApplication::sendEvent(button, &enter);
  SendMouse(button, QEvent::MouseMove, centre, Qt::NoButton, Qt::NoButton);
  // Qt sends this event itself once the pointer has rested for a while. Sending it directly tests
  // the tool tip without waiting for that delay.
  QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
  QApplication::sendEvent(button, &help);
  QApplication::processEvents();
  QVERIFY(!QToolTip::isVisible());
  QCOMPARE(frame_->HintText(), QString());
}

void ShellTest::ResourcesHaveTheirSizesColoursAndHotSpot() {
  for (int id : {202, 205}) {
    const QImage glyph = GlyphBitmap(id);
    QCOMPARE(glyph.size(), QSize(20, 20));
    // colorCount() is 0 for an image without a colour table, so the lower bound requires a palette
    // image and the upper one limits it to 16 colours.
    QVERIFY(glyph.colorCount() > 0 && glyph.colorCount() <= 16);
    QCOMPARE(glyph.pixel(0, 0), qRgb(192, 192, 192));
    QCOMPARE(glyph.pixel(19, 19), qRgb(192, 192, 192));
  }
  // The About glyph: dark blue disc, white letter.
  const QImage about = GlyphBitmap(205);
  QCOMPARE(about.pixel(4, 9), qRgb(0, 0, 128));
  QCOMPARE(about.pixel(10, 10), qRgb(255, 255, 255));
  QCOMPARE(about.pixel(9, 10), qRgb(0, 128, 128));  // its teal outline

  // Comes before the images are loaded by resource path. A path that is not found gives a null
  // image of size 0 by 0, which the size checks below report.
  InitShellResources();
  const QImage icon(QStringLiteral(":/korvane/icon/ICONO"));
  QCOMPARE(icon.size(), QSize(16, 16));
  QVERIFY(icon.colorCount() > 0 && icon.colorCount() <= 16);

  const QImage cursorImage(QStringLiteral(":/korvane/cursor/BUSY"));
  QCOMPARE(cursorImage.size(), QSize(32, 32));
  QVERIFY(cursorImage.colorCount() > 0 && cursorImage.colorCount() <= 16);
  const QCursor busy = BusyCursor();
  QCOMPARE(busy.hotSpot(), QPoint(15, 16));
  QCOMPARE(busy.pixmap().size(), QSize(32, 32));
  const QImage shape = busy.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  QCOMPARE(qAlpha(shape.pixel(0, 0)), 0);      // transparent around the hourglass
  QCOMPARE(qAlpha(shape.pixel(15, 16)), 255);  // the hot spot lies on the glass's neck
  // Only grey, white and black where the hourglass is drawn.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QRgb pixel = shape.pixel(x, y);
      // Fully transparent pixels are skipped because their colour is not seen. For the others,
      // equal red, green and blue is what makes a shade of grey, black and white included.
      if (qAlpha(pixel) != 0) {
        QVERIFY(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel));
      }
    }
  }
}

void ShellTest::HeldButtonShowsHintUntilDraggedOffAndIssuesNoCommand() {
  QToolBar* bar = frame_->ToolBar();
  auto* button = qobject_cast<TPressHintButton*>(bar->widgetForAction(bar->actions()[0]));
  QVERIFY(button != nullptr);
  // Two spies, because the click of the button and the trigger of the command are separate
  // signals; neither may be sent when the button is released elsewhere.
  QSignalSpy commands(frame_->Action(202), &QAction::triggered);
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  const QPoint on = button->rect().center();
  // Three button heights below the centre is well outside, as the button reaches only half its
  // height in that direction: for one 26 high, 78 against 13.
  const QPoint off = on + QPoint(0, button->height() * 3);

  SendMouse(button, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QStringLiteral("Analyzes a VELD structure"));
  SendMouse(button, QEvent::MouseMove, on + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QStringLiteral("Analyzes a VELD structure"));
  SendMouse(button, QEvent::MouseMove, off, Qt::NoButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QString());
  QVERIFY(!button->isDown());
  // Back on the button it is held down again, and so is its hint.
  SendMouse(button, QEvent::MouseMove, on, Qt::NoButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QStringLiteral("Analyzes a VELD structure"));
  SendMouse(button, QEvent::MouseMove, off, Qt::NoButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QString());
  SendMouse(button, QEvent::MouseButtonRelease, off, Qt::LeftButton, Qt::NoButton);
  // Lets anything queued by the release arrive, so that a late command would still be counted
  // below.
  QApplication::processEvents();
  QCOMPARE(frame_->HintText(), QString());
  QCOMPARE(commands.count(), 0);
  QCOMPARE(clicks.count(), 0);
}

void ShellTest::ReleaseOverButtonClearsHintAndIssuesCommand() {
  QToolBar* bar = frame_->ToolBar();
  auto* button = qobject_cast<TPressHintButton*>(bar->widgetForAction(bar->actions()[3]));
  QVERIFY(button != nullptr);
  QSignalSpy commands(frame_->Action(205), &QAction::triggered);
  const QPoint on = button->rect().center();

  SendMouse(button, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
  QCOMPARE(frame_->HintText(), QStringLiteral("Gives information about the application"));
  // A starting value that differs from the expected empty string, so the comparison below fails if
  // the dismiss function did not run.
  QString hintWhileOpen = QStringLiteral("unset");
  // Here the release itself is the command to run: the box opens while that event is being
  // delivered, and SendMouse returns after it is dismissed.
  const AboutSeen seen =
      RunAbout([&] { SendMouse(button, QEvent::MouseButtonRelease, on, Qt::LeftButton, Qt::NoButton); },
               [&](TAboutDialog* dialog) {
                 hintWhileOpen = frame_->HintText();
                 dialog->OkButton()->click();
               });
  QVERIFY(seen.opened);
  QCOMPARE(hintWhileOpen, QString());  // the hint went as the button came up
  QCOMPARE(commands.count(), 1);
  QCOMPARE(frame_->HintText(), QString());
}

void ShellTest::AboutBoxShowsTemplateAndCanBeOpenedRepeatedly() {
  TDrawWindow* client = frame_->Client();
  // The box is placed relative to the client area's top left corner on the screen, not to the main
  // window's, hence the offset checked below.
  const QPoint owner = client->mapToGlobal(QPoint(0, 0));
  const std::function<void(TAboutDialog*)> dismissals[] = {
      [](TAboutDialog* dialog) { QTest::mouseClick(dialog->OkButton(), Qt::LeftButton); },
      [](TAboutDialog* dialog) { QTest::keyClick(KeyTarget(dialog), Qt::Key_Escape); },
      [](TAboutDialog* dialog) { QTest::keyClick(KeyTarget(dialog), Qt::Key_Return); },
      [](TAboutDialog* dialog) { dialog->close(); },  // the close box
  };
  for (const auto& dismiss : dismissals) {
    const AboutSeen seen = RunAbout([&] { frame_->Action(kCmAbout)->trigger(); }, dismiss);
    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QStringLiteral("About KORVANE"));
    QVERIFY(seen.modal);
    QCOMPARE(seen.geometry.size(), QSize(195, 117));
    // Minimum and maximum equal to the size itself mean that the box cannot be resized.
    QCOMPARE(seen.minimumSize, QSize(195, 117));
    QCOMPARE(seen.maximumSize, QSize(195, 117));
    QCOMPARE(seen.framePosition, owner + QPoint(56, 41));
    QCOMPARE(seen.fontFamily, QStringLiteral("Liberation Sans"));
    QCOMPARE(seen.fontPixelSize, kAboutFontPixelSize);
    QCOMPARE(seen.buttonText, QStringLiteral("Ok"));
    QCOMPARE(seen.buttonGeometry, QRect(72, 86, 51, 20));
    QVERIFY(seen.buttonDefault);
    QCOMPARE(seen.texts.size(), 3);
    // The labels come in findChildren's order, which here runs from bottom to top (y is 55, 39,
    // 20). This rectangle is wider than the box, from -15 to 210 against 0 to 195, so it overhangs
    // by 15 on each side and its text is still centred in the box.
    QCOMPARE(seen.texts[0], qMakePair(QStringLiteral("in rectangular waveguides"), QRect(-15, 55, 225, 16)));
    QCOMPARE(seen.texts[1], qMakePair(QStringLiteral("Analysis of inductive filters"), QRect(9, 39, 176, 15)));
    QCOMPARE(seen.texts[2], qMakePair(QStringLiteral("KORVANE 1.0"), QRect(63, 20, 68, 13)));
    // The mask drops the vertical flags, so only the horizontal alignment is compared.
    QCOMPARE(seen.alignments[0] & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(seen.alignments[1] & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(seen.alignments[2] & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // Each text fits its rectangle in the dialog font.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kAboutFontPixelSize);
    const QFontMetrics metrics(font);
    for (const auto& [text, rect] : seen.texts) {
      QVERIFY2(metrics.horizontalAdvance(text) <= rect.width(), qPrintable(text));
      QVERIFY2(metrics.height() <= rect.height(), qPrintable(text));
    }

    // Dismissed, it leaves everything as before.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(client->findChildren<TAboutDialog*>().isEmpty());
    QVERIFY(frame_->isVisible());
    QCOMPARE(client->Closable(), 1);
    QCOMPARE(frame_->HintText(), QString());
  }
}

void ShellTest::CloseIsRefusedWhileNotClosableAndGrantedOtherwise() {
  // Guarded because the client is destroyed with the window; a plain pointer would dangle at the
  // last check.
  QPointer<TDrawWindow> client = frame_->Client();
  client->SetClosable(0);
  // close() returns false when the window ignores the close event, which is how a refusal shows.
  QVERIFY(!frame_->close());
  QVERIFY(frame_->isVisible());
  // Exit asks the client first, which refuses as well.
  frame_->Action(kCmExit)->trigger();
  // Gives a close that was merely postponed the time to happen, so that the window still being
  // there means a real refusal.
  QTest::qWait(20);
  QVERIFY(frame_ != nullptr && frame_->isVisible());
  QVERIFY(client != nullptr && client->isVisible());
  QVERIFY(QApplication::activeModalWidget() == nullptr);  // refused silently

  client->SetClosable(1);
  QVERIFY(frame_->close());
  // close() reports that closing was accepted, but the window object is deleted only later from
  // the event loop, so the test waits for the guarded pointer to become null.
  QVERIFY(QTest::qWaitFor([&] { return frame_.isNull(); }));
  QVERIFY(client.isNull());
}

void ShellTest::CheckedOptionIsRememberedBetweenRuns_data() {
  QTest::addColumn<int>("id");
  QTest::addColumn<QString>("key");
  QTest::newRow("Extended accuracy") << kCmExtendedAccuracy << QStringLiteral("analysis/extendedAccuracy");
  QTest::newRow("Fast sweep") << kCmFastSweep << QStringLiteral("analysis/fastSweep");
}

void ShellTest::CheckedOptionIsRememberedBetweenRuns() {
  QFETCH(int, id);
  QFETCH(QString, key);
  // The client's state behind the check mark.
  const auto state = [&] {
    // Goes through frame_ on each call, so after the window is replaced it asks the new client.
    // Any id other than kCmFastSweep is read as extended accuracy, so a row for a further option
    // needs its own case here.
    return id == kCmFastSweep ? frame_->Client()->FastSweep() : frame_->Client()->ExtendedAccuracy();
  };
  // This action belongs to the first window and must not be used once that is deleted; the later
  // steps fetch the action again by id.
  QAction* option = frame_->Action(id);
  QVERIFY(option != nullptr && option->isEnabled());
  QVERIFY(!option->isChecked());
  QVERIFY(!state());

  // Chosen from the menu as a user does: the item checks and the client runs with it from now on.
  QMenuBar* bar = frame_->menuBar();
  QAction* optionsTitle = bar->actions()[1];
  QMenu* options = optionsTitle->menu();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(optionsTitle).center());
  QTRY_VERIFY(options->isVisible());
  QTest::mouseMove(options, options->actionGeometry(option).center());
  // Waiting for the hint shows that the item is highlighted before it is clicked.
  QTRY_COMPARE(frame_->HintText(), HintString(id));
  QTest::mouseClick(options, Qt::LeftButton, {}, options->actionGeometry(option).center());
  QTRY_VERIFY(!options->isVisible());
  QVERIFY(option->isChecked());
  QVERIFY(state());

  // Remembered in the tests' own settings, and so by the next main window.
  QCOMPARE(QSettings().value(key).toBool(), true);
  // Makes sure that the test writes to its own folder and not to the user's settings. The slash
  // keeps a folder whose name merely begins the same from matching: "/tmp/ab/x" does not start
  // with "/tmp/a/".
  QVERIFY2(QSettings().fileName().startsWith(testing_support::IsolatedSettings::CurrentFolder() + QLatin1Char('/')),
           qPrintable(QSettings().fileName()));
  // The value read above could come from memory; the file shows that it has been written to disk.
  QVERIFY(QFile::exists(QSettings().fileName()));
  // Deleting the window and showing another stands for a restart of the program within one
  // process: the new window can know the choice only from the settings.
  testing_support::DeleteMainWindow(frame_);
  frame_ = testing_support::ShowMainWindow(app_);
  QVERIFY(frame_ != nullptr);
  QVERIFY(frame_->Action(id)->isChecked());
  QVERIFY(state());

  // Turned off again by the command; the next window starts unchecked.
  frame_->Action(id)->trigger();
  QVERIFY(!frame_->Action(id)->isChecked());
  QVERIFY(!state());
  // Holds whether false is stored or the key is absent, since a missing value converts to false as
  // well. The option is left off, so the tests that follow find it unchecked.
  QCOMPARE(QSettings().value(key).toBool(), false);
  testing_support::DeleteMainWindow(frame_);
  frame_ = testing_support::ShowMainWindow(app_);
  QVERIFY(frame_ != nullptr);
  QVERIFY(!frame_->Action(id)->isChecked());
}

// QTEST_MAIN would create the test object without arguments, but ShellTest needs the application
// passed to its constructor, so the shared runner is used.
int main(int argc, char** argv) { return testing_support::RunShellTests<ShellTest>(argc, argv); }

#include "shell_test.moc"
