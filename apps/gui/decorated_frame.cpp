/*
 * Builds one QAction per command and shares it between the menu and the tool bar, so enabling or
 * checking it once updates both. The constructor creates the actions, so the tool bar, the menu
 * and EnableCommands can look them up by id afterwards. A triggered action goes through
 * DispatchCommand to the client window, and the client's signals bring enabled and checked states
 * back to the action. Hints from menu highlights and status-tip events meet in SetHint, which does
 * nothing until InsertStatusBar has created the pane.
 */
#include "gui/decorated_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>

#include "gui/commands.h"
#include "gui/draw_window.h"
#include "gui/press_hint_button.h"

namespace korvane::gui {

namespace {

// The bars' font: 10 points, normal weight, the sans-serif face of the program.
QFont BarFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSize(kBarFontPointSize);
  font.setWeight(QFont::Normal);
  font.setItalic(false);
  return font;
}

}  // namespace

TMyDecoratedFrame::TMyDecoratedFrame(QWidget* parent, const QString& title, TDrawWindow* client,
                                     bool trackMenuSelection)
    : QMainWindow(parent), client_(client), trackMenuSelection_(trackMenuSelection) {
  setWindowTitle(title);
  // An accepted close also deletes the frame, so other holders need a guarded pointer such as the
  // QPointer in TDrawApp.
  setAttribute(Qt::WA_DeleteOnClose);
  setContextMenuPolicy(Qt::NoContextMenu);
  if (client != nullptr) {
    // The frame becomes the client's parent and deletes it along with itself.
    setCentralWidget(client);
    // A destroyed client window makes the frame close itself, once the current event is done.
    clientDestroyed_ = connect(client, &QObject::destroyed, this,
                               [this] { QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection); });
    // The client enables and disables its commands through the frame's actions.
    connect(client, &TDrawWindow::CommandEnabledChanged, this, [this](int id, bool enabled) {
      // An id without an action gives null and is ignored.
      if (QAction* action = Action(id)) {
        action->setEnabled(enabled);
      }
    });
    // And shows the state of its checkable command.
    connect(client, &TDrawWindow::CommandCheckedChanged, this, [this](int id, bool checked) {
      // setChecked emits toggled but not triggered, so a state reported by the client does not
      // come back to it as a new command.
      if (QAction* action = Action(id)) {
        action->setChecked(checked);
      }
    });
  }
  // The commands start disabled; EnableCommands enables those with a handler.
  AddCommand(kCmAnalyse, "&Analyze");
  AddCommand(kCmExit, "&Exit");
  AddCommand(kCmAbout, "&About");
  AddCommand(kCmOpenResults, "&Open results...");
  AddCommand(kCmExtendedAccuracy, "&Extended accuracy");
  AddCommand(kCmFastSweep, "&Fast sweep");
  // Check marks that show the client's state; triggering one hands the command to the client,
  // which flips the state and reports it back.
  QAction* extended = Action(kCmExtendedAccuracy);
  extended->setCheckable(true);
  extended->setChecked(client != nullptr && client->ExtendedAccuracy());
  QAction* fastSweep = Action(kCmFastSweep);
  fastSweep->setCheckable(true);
  fastSweep->setChecked(client != nullptr && client->FastSweep());
  resize(kFrameWidth, kFrameHeight);
}

// The client is a child, deleted by the base class destructor after this class's members are gone.
// Its destroyed signal would then still reach the lambda and queue a close on a half-destroyed
// frame, so the connection is cut first.
TMyDecoratedFrame::~TMyDecoratedFrame() { disconnect(clientDestroyed_); }

TDrawWindow* TMyDecoratedFrame::Client() const { return client_.data(); }

QAction* TMyDecoratedFrame::Action(int id) const { return actions_.value(id, nullptr); }

void TMyDecoratedFrame::AddCommand(int id, const char* text) {
  auto* action = new QAction(QString::fromLatin1(text), this);
  action->setData(id);
  action->setEnabled(false);
  // Without this, macOS may move entries such as Exit and About into the application menu because
  // of their text.
  action->setMenuRole(QAction::NoRole);
  action->setIconVisibleInMenu(false);
  // With tracking off the status tip stays empty, so the action carries no hint.
  if (trackMenuSelection_) {
    action->setStatusTip(HintString(id));
  }
  connect(action, &QAction::triggered, this, [this, id] { DispatchCommand(id); });
  actions_.insert(id, action);
}

void TMyDecoratedFrame::EnableCommands() {
  for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
    // Handlers are looked up by id alone, without a client object; a command with no handler is
    // disabled here.
    it.value()->setEnabled(TDrawWindow::HandlesCommand(it.key()));
  }
}

void TMyDecoratedFrame::DispatchCommand(int id) {
  // The pointer clears itself when the client is destroyed; commands arriving before the queued
  // close are dropped.
  if (client_ != nullptr) {
    client_->ProcessCommand(id);
  }
}

void TMyDecoratedFrame::InsertStatusBar() {
  auto* bar = new QStatusBar(this);
  bar->setFont(BarFont());
  hintPane_ = new QLabel(bar);
  hintPane_->setFont(BarFont());
  hintPane_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  hintPane_->setLineWidth(1);
  hintPane_->setMargin(1);
  hintPane_->setIndent(2);
  hintPane_->setTextFormat(Qt::PlainText);
  // Any hint fits: the pane never asks for more width than the bar has.
  hintPane_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  hintPane_->setMinimumWidth(1);
  bar->addWidget(hintPane_, 1);
  setStatusBar(bar);
}

void TMyDecoratedFrame::InsertToolBar() {
  toolBar_ = new QToolBar(this);
  toolBar_->setObjectName(QStringLiteral("toolBar"));
  toolBar_->setOrientation(Qt::Horizontal);
  toolBar_->setFont(BarFont());
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setAllowedAreas(Qt::TopToolBarArea);
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  // Hides the action that would let the user switch the tool bar off.
  toolBar_->toggleViewAction()->setVisible(false);
  toolBar_->setIconSize(QSize(20, 20));

  auto addSpacer = [this] {
    auto* spacer = new QWidget(toolBar_);
    spacer->setFixedSize(kSpacerSize, kSpacerSize);
    toolBar_->addWidget(spacer);
  };
  // The button works on the same action as the menu item, so both follow one enabled state.
  toolBar_->addWidget(new TPressHintButton(Action(kCmAnalyse), toolBar_));
  addSpacer();
  addSpacer();
  toolBar_->addWidget(new TPressHintButton(Action(kCmAbout), toolBar_));
  addToolBar(Qt::TopToolBarArea, toolBar_);
}

void TMyDecoratedFrame::AssignMenu() {
  QMenuBar* bar = menuBar();
  // Keeps the menu bar inside the frame on platforms that have a global one.
  bar->setNativeMenuBar(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->addAction(Action(kCmAnalyse));
  file->addAction(Action(kCmOpenResults));
  file->addSeparator();
  file->addAction(Action(kCmExit));
  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  options->addAction(Action(kCmExtendedAccuracy));
  options->addAction(Action(kCmFastSweep));
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addAction(Action(kCmAbout));
  // These connections read the status tips that AddCommand sets under the same flag.
  if (trackMenuSelection_) {
    for (QMenu* menu : {file, options, help}) {
      // Highlighting a separator shows the empty hint; closing the menu removes the hint.
      connect(menu, &QMenu::hovered, this,
              [this](QAction* action) { SetHint(action->isSeparator() ? QString() : action->statusTip()); });
      connect(menu, &QMenu::aboutToHide, this, [this] { SetHint(QString()); });
    }
    // A highlighted popup title has the empty hint.
    connect(bar, &QMenuBar::hovered, this, [this](QAction*) { SetHint(QString()); });
  }
}

QString TMyDecoratedFrame::HintText() const { return hintPane_ != nullptr ? hintPane_->text() : QString(); }

void TMyDecoratedFrame::SetHint(const QString& text) {
  if (hintPane_ != nullptr) {
    // Cut here as well, since a status-tip event can carry text that did not come from HintString.
    hintPane_->setText(text.left(kMaxHintLength));
  }
}

// QMainWindow would otherwise offer a menu for showing and hiding its tool bars.
QMenu* TMyDecoratedFrame::createPopupMenu() { return nullptr; }

bool TMyDecoratedFrame::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    // Handled before QMainWindow sees it, which would show the tip as a temporary status bar
    // message and hide the pane meanwhile.
    SetHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TMyDecoratedFrame::closeEvent(QCloseEvent* event) {
  // With the client already gone there is nobody to ask, so the close queued by its destruction
  // goes through.
  if (client_ != nullptr && !client_->CanClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

}  // namespace korvane::gui
