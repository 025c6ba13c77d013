/*
 * Ties a tool button to an action and shows the command's hint while the button is held. The mouse
 * and enable handlers let the base class update the button first, then UpdateHint compares its
 * state with hintShown_ and sends a status tip on a change. Release differs: it clears the hint
 * before the base class can emit clicked.
 */
#include "gui/press_hint_button.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>

#include "gui/commands.h"
#include "gui/shell_resources.h"

namespace korvane::gui {

// The action's data() has to hold the command id; toInt gives 0 for data that is not a number.
TPressHintButton::TPressHintButton(QAction* command, QWidget* parent)
    : QToolButton(parent), commandId_(command->data().toInt()) {
  setIcon(QIcon(ButtonGlyph(commandId_)));
  setIconSize(QSize(20, 20));
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  setAccessibleName(command->iconText());
  setEnabled(command->isEnabled());
  connect(command, &QAction::enabledChanged, this, &QWidget::setEnabled);
  // QAbstractButton emits clicked only for a release over the button.
  connect(this, &QAbstractButton::clicked, command, &QAction::trigger);
}

TPressHintButton::~TPressHintButton() = default;

void TPressHintButton::mousePressEvent(QMouseEvent* event) {
  QToolButton::mousePressEvent(event);
  UpdateHint();
}

void TPressHintButton::mouseMoveEvent(QMouseEvent* event) {
  QToolButton::mouseMoveEvent(event);
  UpdateHint();
}

void TPressHintButton::mouseReleaseEvent(QMouseEvent* event) {
  // The hint goes before the command runs, as the button comes up.
  if (hintShown_) {
    hintShown_ = false;
    SendHint(QString());
  }
  QToolButton::mouseReleaseEvent(event);
  UpdateHint();
}

void TPressHintButton::changeEvent(QEvent* event) {
  QToolButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    UpdateHint();
  }
}

bool TPressHintButton::event(QEvent* event) {
  // No hover tooltips: the hint belongs to the pressed button.
  if (event->type() == QEvent::ToolTip) {
    event->accept();
    return true;
  }
  return QToolButton::event(event);
}

// Sends nothing while the state stays the same, so dragging within a held button does not repeat
// the hint.
void TPressHintButton::UpdateHint() {
  const bool held = isEnabled() && isDown();
  if (held != hintShown_) {
    hintShown_ = held;
    SendHint(held ? HintString(commandId_) : QString());
  }
}

void TPressHintButton::SendHint(const QString& text) {
  // sendEvent delivers before it returns, so the event can live on the stack; an empty text clears
  // the hint.
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(this, &tip);
}

}  // namespace korvane::gui
