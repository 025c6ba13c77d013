/*
 * Shows one StructureItem in a scene and keeps it fitted until the wheel sets zoomed_; from then
 * on resizing leaves the scale alone until FitAll clears the flag.
 */
#include "plot/structure_view.h"

#include <QWheelEvent>
#include <cmath>

#include "plot/structure_item.h"

namespace korvane {

StructureView::StructureView(const StructurePicture* picture, QWidget* parent) : QGraphicsView(parent) {
  setRenderHint(QPainter::Antialiasing, true);
  setBackgroundBrush(Qt::white);
  setDragMode(QGraphicsView::ScrollHandDrag);
  setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  item_ = new StructureItem(picture, QRectF(0.0, 0.0, 1200.0, 400.0));
  // The scene takes ownership of the item, so item_ is not deleted here.
  scene_.addItem(item_);
  scene_.setSceneRect(item_->boundingRect());
  setScene(&scene_);
}

void StructureView::FitAll() {
  zoomed_ = false;
  // The item is laid out for the view's shape, so that the outline fills it at any aspect.
  const double aspect = viewport()->height() > 0 ? double(viewport()->width()) / viewport()->height() : 3.0;
  // An 800 by 400 viewport gives a 1200 by 600 item; the lower limit of 0.2 keeps a very narrow
  // view from making it taller than 6000.
  item_->setRect(QRectF(0.0, 0.0, 1200.0, 1200.0 / std::max(aspect, 0.2)));
  scene_.setSceneRect(item_->boundingRect());
  fitInView(item_->boundingRect(), Qt::KeepAspectRatio);
}

void StructureView::resizeEvent(QResizeEvent* event) {
  QGraphicsView::resizeEvent(event);
  if (!zoomed_) FitAll();
}

void StructureView::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() / 120;
  // Less than one notch of 120 changes nothing and leaves automatic fitting on. Two notches scale
  // by 1.5625, one back by 0.8.
  if (steps == 0) return;
  zoomed_ = true;
  const double factor = std::pow(1.25, steps);
  scale(factor, factor);
}

void StructureView::mouseDoubleClickEvent(QMouseEvent* event) {
  FitAll();
  QGraphicsView::mouseDoubleClickEvent(event);
}

}  // namespace korvane
