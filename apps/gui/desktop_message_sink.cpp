/*
 * Shows each analysis message with its note, either in a plain message box or in a Yes/No box that
 * offers Extended accuracy. The answer is kept for the caller to read after the run.
 */
#include "gui/desktop_message_sink.h"

#include <QByteArray>
#include <QFile>
#include <QMessageBox>
#include <string>
#include <variant>

#include "base/message_box.h"
#include "base/message_notes.h"

namespace korvane::gui {

namespace {

QString Decoded(const std::string& text) { return QFile::decodeName(QByteArray::fromStdString(text)); }

}  // namespace

void DesktopMessageSink::Report(const korvane::Message& message) {
  const std::string note = korvane::NoteFor(message.facts, korvane::FrontEnd::kDesktop);
  const std::string text = note.empty() ? message.text : message.text + "\n\n" + note;
  const bool countsOver = std::holds_alternative<korvane::CountsOverCapacity>(message.facts);
  // The offer needs both conditions; CmAnalyse passes false once Extended accuracy is on, so a
  // repeated run does not ask again.
  if (!offerExtendedAccuracy_ || !countsOver) {
    korvane::ShowMessageBox(text, message.caption);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, Decoded(message.caption),
                  Decoded(text + "\n\nTurn on Options > Extended accuracy and analyse the structure with it?"),
                  QMessageBox::Yes | QMessageBox::No, nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Yes);
  // Dismissing the box with Escape counts as No.
  box.setEscapeButton(QMessageBox::No);
  accepted_ = box.exec() == QMessageBox::Yes;
}

}  // namespace korvane::gui
