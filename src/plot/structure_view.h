#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>

#include "plot/structure_picture.h"

namespace korvane {

class StructureItem;

// The structure picture in a window of its own: fitted to the view as it is resized, closer in with the
// wheel (around the pointer), dragged with the mouse, back to the whole picture with a double click.
class StructureView : public QGraphicsView {
  Q_OBJECT

 public:
  explicit StructureView(const StructurePicture* picture, QWidget* parent = nullptr);

  // The picture's item (its geometry in scene units is that of the view's first fit).
  StructureItem* Item() const { return item_; }

  // The whole picture in the view again.
  void FitAll();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QGraphicsScene scene_;
  StructureItem* item_ = nullptr;
  bool zoomed_ = false;
};

}  // namespace korvane
