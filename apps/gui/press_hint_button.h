#pragma once

#include <QToolButton>

class QAction;

namespace korvane::gui {

// A tool bar button of one command. It shows the command's glyph (20 x 20, unscaled) and no
// tooltip; while it is held down the status bar shows the command's hint, which disappears when
// the button is released or the mouse is dragged off it. Released over itself it triggers the
// command; released elsewhere it does nothing. It follows the enabled state of the command.
class TPressHintButton : public QToolButton {
  Q_OBJECT

 public:
  // A button for command, whose data() is the command id (the id of glyph and hint).
  TPressHintButton(QAction* command, QWidget* parent = nullptr);
  ~TPressHintButton() override;

  // The command id of the button.
  int CommandId() const { return commandId_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Shows the hint while the button is down and removes it once it is up.
  void UpdateHint();
  // Sends text as status tip towards the frame.
  void SendHint(const QString& text);

  int commandId_;
  bool hintShown_ = false;
};

}  // namespace korvane::gui
