#pragma once

#include <QGraphicsItem>
#include <QRectF>

#include "plot/structure_picture.h"

namespace korvane {

// The H-plane picture of a structure as a graphics item: the outline to scale (one scale for both
// directions) fitted into its rectangle, the walls drawn thick, the port guides continued dashed
// beyond the reference planes, the discontinuity numbers above the junctions, a scale bar and the
// picture's caption. Without a picture it says that no structure file was found.
class StructureItem : public QGraphicsItem {
 public:
  StructureItem(const StructurePicture* picture, QRectF rect, QGraphicsItem* parent = nullptr);

  // The rectangle the picture is fitted into.
  void setRect(const QRectF& rect);
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Scene units per millimetre of the outline as it is drawn now (0 without an outline).
  double scale() const;
  // Where the outline point (z, y) in mm is drawn, in item coordinates.
  QPointF map(double z, double y) const;

 private:
  void layout();

  std::optional<StructurePicture> picture_;
  QRectF rect_;
  double scale_ = 0.0;
  QPointF origin_;  // where (z, y) = (0, 0) is drawn
};

}  // namespace korvane
