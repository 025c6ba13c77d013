#include "gui/about_dialog.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace korvane::gui {

namespace {

// One static text of the template, placed at its pixel rectangle.
QLabel* AddText(QWidget* dialog, const char* text, Qt::Alignment horizontal, QRect rect) {
  auto* label = new QLabel(QString::fromLatin1(text), dialog);
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setMargin(0);
  label->setIndent(0);
  label->setGeometry(rect);
  return label;
}

}  // namespace

TAboutDialog::TAboutDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  setWindowTitle(QStringLiteral("About KORVANE"));
  setModal(true);

  // The template's "MS Sans Serif", 8 points, through its metric relative Liberation Sans.
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(kAboutFontPixelSize);
  font.setWeight(QFont::Normal);
  setFont(font);

  // Controls in template order, so that the button comes first in the tab order.
  okButton_ = new QPushButton(QStringLiteral("Ok"), this);
  okButton_->setGeometry(72, 86, 51, 20);
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
  AddText(this, "in rectangular waveguides", Qt::AlignHCenter, QRect(-15, 55, 225, 16));
  AddText(this, "Analysis of inductive filters", Qt::AlignHCenter, QRect(9, 39, 176, 15));
  AddText(this, "KORVANE 1.0", Qt::AlignLeft, QRect(63, 20, 68, 13));
  okButton_->setFocus();

  setFixedSize(kAboutWidth, kAboutHeight);
  if (parent != nullptr) {
    move(parent->mapToGlobal(QPoint(0, 0)) + QPoint(kAboutOffsetX, kAboutOffsetY));
  }
}

TAboutDialog::~TAboutDialog() = default;

}  // namespace korvane::gui
