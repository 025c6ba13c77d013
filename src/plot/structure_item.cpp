/*
 * Fits the outline of a structure into a rectangle and paints it with its labels, scale bar and
 * caption. layout works out scale_ and origin_ from the picture and the rectangle, and map applies
 * them to each outline point, so layout must run again whenever the rectangle changes. paint
 * changes neither value. A scale_ of zero means there is nothing to draw, and paint then shows a
 * message instead.
 */
#include "plot/structure_item.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "plot/chart_builder.h"

namespace korvane {

namespace {

constexpr double kLabelRow = 20.0;     // height of a row of discontinuity numbers
constexpr double kCaptionRow = 22.0;   // height of the caption line
constexpr double kStubFraction = 0.3;  // port guides continue by this fraction of their width

QString Text(const std::string& text) { return QString::fromStdString(text); }

// A scale-bar length of 1, 2 or 5 times a power of ten mm near a fifth of span.
double ScaleBarLength(double span) {
  // The result is raw rounded up to the next step, so the bar stays shorter than half the span: a
  // span of 12 gives raw 2.4 and a bar of 5, a span of 37 gives raw 7.4 and a bar of 10.
  const double raw = span / 5.0;
  // Written as a negation so that NaN is caught along with zero and negative spans, which have no
  // usable logarithm.
  if (!(raw > 0.0)) return 1.0;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (raw <= factor * power) return factor * power;
  }
  // Reached when raw is above 5 times the power, as with 7.4.
  return 10.0 * power;
}

}  // namespace

StructureItem::StructureItem(const StructurePicture* picture, QRectF rect, QGraphicsItem* parent)
    : QGraphicsItem(parent), rect_(rect) {
  // The picture is copied, so the pointer is needed only during construction; null leaves picture_
  // empty.
  if (picture != nullptr) picture_ = *picture;
  layout();
}

void StructureItem::setRect(const QRectF& rect) {
  // The scene must hear of the change while boundingRect still returns the old rectangle, or its
  // index and the area to repaint go stale.
  prepareGeometryChange();
  rect_ = rect;
  layout();
  update();
}

QRectF StructureItem::boundingRect() const { return rect_; }

double StructureItem::scale() const { return scale_; }

QPointF StructureItem::map(double z, double y) const { return origin_ + QPointF(z * scale_, y * scale_); }

void StructureItem::layout() {
  // Every early return below leaves this zero, which paint takes as nothing to draw.
  scale_ = 0.0;
  if (!picture_ || picture_->outline.sections.empty()) return;
  const StructureOutline& outline = picture_->outline;
  // The guides beyond the two ends take up length too: a first section 20 mm across adds 6 mm
  // before the outline. Each end uses the width of its own section.
  const double stub = kStubFraction * (outline.sections.front().right - outline.sections.front().left);
  const double stubEnd = kStubFraction * (outline.sections.back().right - outline.sections.back().left);
  const double zSpan = outline.zMax - outline.zMin + stub + stubEnd;
  const double ySpan = outline.yMax - outline.yMin;
  // Room: two rows of numbers above; the port names, then the scale bar and the caption, below.
  const QRectF room = rect_.adjusted(12.0, 2.0 * kLabelRow + 4.0, -12.0, -2.0 * kCaptionRow - 6.0);
  // The negated tests also turn away NaN spans; the room can be empty when the rectangle is
  // smaller than the label rows.
  if (!(zSpan > 0.0) || !(ySpan > 0.0) || room.width() <= 0.0 || room.height() <= 0.0) return;
  // The smaller ratio fits both directions: a room of 1200 x 100 for spans of 100 x 20 mm gives
  // min(12, 5) = 5, so the drawing is 500 wide with 350 free on either side.
  scale_ = std::min(room.width() / zSpan, room.height() / ySpan);
  const double drawnWidth = zSpan * scale_;
  const double drawnHeight = ySpan * scale_;
  // The left end of the drawing is zMin - stub, not z = 0, so the origin is shifted by that much
  // after centring.
  origin_ = QPointF(room.left() + (room.width() - drawnWidth) / 2.0 + (stub - outline.zMin) * scale_,
                    room.top() + (room.height() - drawnHeight) / 2.0 - outline.yMin * scale_);
}

void StructureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  // Long captions and labels must not paint outside boundingRect, the area the scene repaints.
  painter->setClipRect(rect_);
  painter->setFont(PageFont(14));
  // Covers both a missing picture and one that layout could not scale; the text tells them apart.
  if (!picture_ || scale_ <= 0.0) {
    painter->setPen(Qt::darkGray);
    painter->drawText(rect_, Qt::AlignCenter,
                      picture_ ? QStringLiteral("The structure has no extent to draw")
                               : QStringLiteral("No structure file beside the results: no picture of the structure"));
    painter->restore();
    return;
  }
  const StructureOutline& outline = picture_->outline;

  // The inside of the guide: the polygon of the left wall and the right wall back.
  QPolygonF inside;
  for (const OutlinePoint& point : outline.leftWall) inside << map(point.z, point.y);
  // Taken backwards so that the polygon runs round the guide; in forward order its edges would
  // cross.
  for (auto point = outline.rightWall.rbegin(); point != outline.rightWall.rend(); ++point) {
    inside << map(point->z, point->y);
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(0xe4, 0xee, 0xfa));
  painter->drawPolygon(inside);
  painter->setBrush(Qt::NoBrush);
  // The port guides beyond the reference planes, and the planes themselves.
  QPen dashed(QColor(0x60, 0x60, 0x60), 1.5, Qt::DashLine);
  // A scale_ above zero means layout found at least one section, so front and back exist.
  const OutlineSection& first = outline.sections.front();
  const OutlineSection& last = outline.sections.back();
  // The same stub lengths as in layout, which reserved room for them; change both together.
  const double stub = kStubFraction * (first.right - first.left);
  const double stubEnd = kStubFraction * (last.right - last.left);
  painter->setPen(dashed);
  painter->drawLine(map(first.z0 - stub, first.left), map(first.z0, first.left));
  painter->drawLine(map(first.z0 - stub, first.right), map(first.z0, first.right));
  painter->drawLine(map(last.z1, last.left), map(last.z1 + stubEnd, last.left));
  painter->drawLine(map(last.z1, last.right), map(last.z1 + stubEnd, last.right));
  QPen plane(QColor(0x90, 0x90, 0x90), 1.0, Qt::DotLine);
  painter->setPen(plane);
  painter->drawLine(map(first.z0, first.left), map(first.z0, first.right));
  painter->drawLine(map(last.z1, last.left), map(last.z1, last.right));

  // The walls: two staircases.
  QPen wall(Qt::black, 2.5);
  // Mitred joins keep the corners of the steps sharp at this pen width.
  wall.setJoinStyle(Qt::MiterJoin);
  painter->setPen(wall);
  for (const auto* walls : {&outline.leftWall, &outline.rightWall}) {
    QPainterPath path;
    for (std::size_t k = 0; k < walls->size(); ++k) {
      const QPointF point = map((*walls)[k].z, (*walls)[k].y);
      if (k == 0) {
        path.moveTo(point);
      } else {
        path.lineTo(point);
      }
    }
    painter->drawPath(path);
  }

  // The discontinuity numbers above their junctions; a number too close to the one before goes on the
  // second row.
  const QFontMetricsF metrics(painter->font());
  // y is not flipped by map, so yMin is the upper edge of the drawing.
  const double top = map(0.0, outline.yMin).y();
  // Far to the left of any label, so the first number goes on row 0, the one next to the outline.
  double rowEnd[2] = {-1e300, -1e300};
  painter->setPen(QColor(0x20, 0x20, 0x20));
  for (const OutlineJunction& junction : outline.junctions) {
    const QString number = QString::number(junction.number);
    const double width = metrics.horizontalAdvance(number);
    const double x = map(junction.z, 0.0).x();
    // Only the end of row 0 decides. With numbers 10 wide at x = 100, 108 and 120, the first ends
    // at 105, the second starts at 103 and moves to row 1, and the third starts at 115, past 108,
    // and returns to row 0.
    const int row = x - width / 2.0 > rowEnd[0] + 3.0 ? 0 : 1;
    rowEnd[row] = x + width / 2.0;
    const QRectF box(x - width / 2.0 - 2.0, top - (row + 1) * kLabelRow, width + 4.0, kLabelRow);
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignBottom, number);
    painter->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 1.0));
    // On row 1 this line bridges the 20 units down to the outline; on row 0 the box already ends
    // at top and the line has no length.
    painter->drawLine(QPointF(x, box.bottom()), QPointF(x, top));
    // Back to the text colour for the next number, and for the port names after the loop.
    painter->setPen(QColor(0x20, 0x20, 0x20));
  }
  // Port names under the port guides; below them the scale bar and the caption.
  const double bottom = map(0.0, outline.yMax).y() + 4.0;
  const QRectF portRow(rect_.left(), bottom, rect_.width(), kCaptionRow);
  painter->drawText(QRectF(map(first.z0 - stub, 0.0).x(), portRow.top(), 80.0, kCaptionRow),
                    Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("port 1"));
  // The box ends where the dashed guide ends, so the right-aligned name lines up with it.
  painter->drawText(QRectF(map(last.z1 + stubEnd, 0.0).x() - 80.0, portRow.top(), 80.0, kCaptionRow),
                    Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("port 2"));
  // The span leaves out the port guides; multiplied by scale_, the bar measures the outline as
  // drawn.
  const double barLength = ScaleBarLength(outline.zMax - outline.zMin);
  const double barRow = portRow.bottom();
  const QPointF barStart(rect_.left() + 14.0, barRow + kCaptionRow / 2.0);
  const QPointF barEnd = barStart + QPointF(barLength * scale_, 0.0);
  painter->setPen(QPen(Qt::black, 2.0));
  painter->drawLine(barStart, barEnd);
  painter->drawLine(barStart + QPointF(0, -4), barStart + QPointF(0, 4));
  painter->drawLine(barEnd + QPointF(0, -4), barEnd + QPointF(0, 4));
  const QString barText = QString::number(barLength) + QStringLiteral(" mm");
  painter->drawText(QRectF(barEnd.x() + 6.0, barRow, 120.0, kCaptionRow), Qt::AlignLeft | Qt::AlignVCenter, barText);
  // The caption starts after the measured width of the bar's text and gets what is left of the
  // row.
  const double captionLeft = barEnd.x() + 6.0 + metrics.horizontalAdvance(barText) + 24.0;
  painter->setPen(QColor(0x30, 0x30, 0x30));
  painter->drawText(QRectF(captionLeft, barRow, rect_.right() - captionLeft - 14.0, kCaptionRow),
                    Qt::AlignLeft | Qt::AlignVCenter, Text(picture_->caption));
  painter->restore();
}

}  // namespace korvane
