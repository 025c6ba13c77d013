#include "gui/gui_message_box.h"

#include <QByteArray>
#include <QFile>
#include <QMessageBox>

#include "base/message_box.h"

namespace korvane::gui {

void ShowGuiMessageBox(const std::string& text, const std::string& caption) {
  // The texts carry paths in the form the file system was given them: decode them the same way.
  QMessageBox box(QMessageBox::NoIcon, QFile::decodeName(QByteArray::fromStdString(caption)),
                  QFile::decodeName(QByteArray::fromStdString(text)), QMessageBox::Ok, nullptr);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

void InstallGuiMessageBox() { korvane::SetMessageBoxHandler(&ShowGuiMessageBox); }

void RemoveGuiMessageBox() { korvane::SetMessageBoxHandler(korvane::MessageBoxHandler()); }

}  // namespace korvane::gui
