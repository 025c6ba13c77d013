/*
 * Draws a reflection trace over a Smith chart grid inside a fixed rectangle. Grid, trace and start
 * mark all go through map, which turns a reflection into item coordinates, so they share one
 * centre and one radius. The grid comes first and the trace over it; with no points, a message
 * takes the trace's place.
 */
#include "plot/smith_item.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "plot/chart_builder.h"

namespace korvane {

namespace {

constexpr double kGridValues[] = {0.2, 0.5, 1.0, 2.0, 5.0};

}  // namespace

// The item keeps its own copy of the trace, so the caller's may go away.
SmithItem::SmithItem(const std::optional<TraceData>& trace, QRectF rect, QGraphicsItem* parent)
    : QGraphicsItem(parent), trace_(trace), rect_(rect) {}

QRectF SmithItem::boundingRect() const { return rect_; }

QPointF SmithItem::map(double re, double im) const {
  // Leaves 16 units around the circle: a 300 x 300 rectangle gives a radius of 134. paint works
  // out the same value, and the two must stay equal.
  const double radius = 0.5 * std::min(rect_.width(), rect_.height()) - 16.0;
  // Item y grows downward, so the imaginary part is negated to put positive values in the upper
  // half.
  return rect_.center() + QPointF(re * radius, -im * radius);
}

void SmithItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  const double radius = 0.5 * std::min(rect_.width(), rect_.height()) - 16.0;
  const QPointF centre = rect_.center();
  // Reached when the shorter side is 32 units or less; the painter's state is still restored.
  if (radius <= 0.0) {
    painter->restore();
    return;
  }
  QPainterPath unit;
  unit.addEllipse(centre, radius, radius);
  // The grid: resistance circles (centre r/(1+r), radius 1/(1+r)) and reactance arcs (centre (1, 1/x),
  // radius 1/x), clipped to the unit circle.
  painter->setClipPath(unit);
  painter->setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1.0));
  // Stays in force through the trace, whose open paths would otherwise be filled.
  painter->setBrush(Qt::NoBrush);
  for (const double r : kGridValues) {
    // For r = 1 the centre is (0.5, 0) and the radius half the chart's.
    painter->drawEllipse(map(r / (1.0 + r), 0.0), radius / (1.0 + r), radius / (1.0 + r));
  }
  for (const double x : kGridValues) {
    // The two signs give mirrored arcs: x = 2 has centres (1, 0.5) and (1, -0.5), both with radius
    // 0.5.
    for (const double sign : {1.0, -1.0}) painter->drawEllipse(map(1.0, sign / x), radius / x, radius / x);
  }
  painter->drawLine(map(-1.0, 0.0), map(1.0, 0.0));
  painter->setClipping(false);
  painter->setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
  painter->drawPath(unit);

  painter->setFont(PageFont(13));
  painter->setPen(QColor(0x10, 0x10, 0x10));
  painter->drawText(QRectF(rect_.left(), rect_.top(), rect_.width(), 16.0), Qt::AlignHCenter | Qt::AlignTop,
                    QStringLiteral("S11 (Smith chart)"));
  if (!trace_ || trace_->pointCount() == 0) {
    painter->drawText(rect_, Qt::AlignCenter, QStringLiteral("no phase of S11 without the 2-port"));
    painter->restore();
    return;
  }
  QPen pen(TraceQColor(trace_->colour), 2.0);
  painter->setPen(pen);
  // Each part is a path of its own, so gaps between parts stay open.
  for (const auto& part : trace_->parts) {
    QPainterPath path;
    for (std::size_t k = 0; k < part.size(); ++k) {
      const QPointF at = map(part[k].x, part[k].y);
      if (k == 0) path.moveTo(at); else path.lineTo(at);
    }
    painter->drawPath(path);
  }
  // The first point of the sweep, so that the direction of the trace can be told.
  const ChartPoint& first = trace_->parts.front().front();
  painter->setBrush(TraceQColor(trace_->colour));
  painter->drawEllipse(map(first.x, first.y), 3.5, 3.5);
  painter->restore();
}

}  // namespace korvane
