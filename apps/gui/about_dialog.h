#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace korvane::gui {

// The About box (dialog 211): a fixed modal dialog with three lines of text and a default "Ok"
// button, laid out as its dialog template in pixels (dialog units converted with base units of
// 6 x 13 pixels, halves rounded up). Dismissed by "Ok", Escape or its close box.
class TAboutDialog : public QDialog {
  Q_OBJECT

 public:
  // Places the dialog at (56, 41) from the top left corner of parent's area.
  explicit TAboutDialog(QWidget* parent);
  ~TAboutDialog() override;

  QPushButton* OkButton() const { return okButton_; }

 private:
  QPushButton* okButton_;
};

// Offset of the About box from its owner's top left corner, and the size of its area.
inline constexpr int kAboutOffsetX = 56;
inline constexpr int kAboutOffsetY = 41;
inline constexpr int kAboutWidth = 195;
inline constexpr int kAboutHeight = 117;

// Pixel size of the dialog font. The template's font is "MS Sans Serif", 8 points, whose dialog
// base units are 6 x 13 pixels; its metric relative Liberation Sans is wider: at 11 pixels
// (8 points at 96 dots per inch) "KORVANE 1.0" needs 71 of its 68 pixels. At 10 pixels the
// average character width is 5.8 pixels, closest to the base unit of 6, and every text fits.
inline constexpr int kAboutFontPixelSize = 10;

}  // namespace korvane::gui
