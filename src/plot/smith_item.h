#pragma once

#include <QGraphicsItem>
#include <QRectF>
#include <optional>

#include "plot/page_data.h"

namespace korvane {

// The Smith chart of a reflection as a graphics item, a square fitted into its rectangle: the unit circle,
// the circles of constant resistance and the arcs of constant reactance (0.2, 0.5, 1, 2 and 5 times the
// reference), the real axis, and the trace (x the real, y the imaginary part) with its first point marked.
// Without a trace it says that the reflection's phase is not known.
class SmithItem : public QGraphicsItem {
 public:
  SmithItem(const std::optional<TraceData>& trace, QRectF rect, QGraphicsItem* parent = nullptr);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  // Where the reflection (re, im) is drawn, in item coordinates.
  QPointF map(double re, double im) const;

 private:
  std::optional<TraceData> trace_;
  QRectF rect_;
};

}  // namespace korvane
