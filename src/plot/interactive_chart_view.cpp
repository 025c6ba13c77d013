/*
 * Shows a chart that can be zoomed by wheel or rubber band, switches traces from the legend and
 * reports the values under the mouse. SetChart ties a chart to the data it was built from, and the
 * other methods rely on that pair: the read-out and the zoom reset take their numbers from the
 * data, not from the drawn series. One visibility flag per trace links legend clicks to the
 * read-out, so a hidden trace drops out of both. Mouse moves place the cross-hair and emit the
 * read-out text; leaving the plot area emits an empty one.
 */
#include "plot/interactive_chart_view.h"

#include <QGraphicsLineItem>
#include <QLegend>
#include <QLegendMarker>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>
#include <cmath>

#include "plot/chart_builder.h"

namespace korvane {

namespace {

constexpr double kWheelZoom = 1.25;  // range factor of one wheel step

// Null when the chart has no axis in that direction or its first one is not a value axis, so
// callers test the result.
QValueAxis* Axis(QChart* chart, Qt::Orientation orientation) {
  return qobject_cast<QValueAxis*>(chart->axes(orientation).value(0));
}

// The unit in the last parentheses of an axis title ("Magnitude (dB)": "dB").
QString Unit(const std::string& title) {
  const std::size_t open = title.rfind('(');
  const std::size_t close = title.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return QString();
  return QString::fromStdString(title.substr(open + 1, close - open - 1));
}

}  // namespace

InteractiveChartView::InteractiveChartView(QChart* chart, ChartData data, QWidget* parent) : QChartView(parent) {
  setRenderHint(QPainter::Antialiasing, true);
  setRubberBand(QChartView::RectangleRubberBand);
  // Without tracking, move events come only while a button is held, and the cross-hair would not
  // follow a free mouse.
  setMouseTracking(true);
  SetChart(chart, std::move(data));
}

void InteractiveChartView::SetChart(QChart* chart, ChartData data) {
  QChart* old = this->chart();
  setChart(chart);
  // setChart hands the previous chart back to the caller, so it is deleted here; its cross-hair
  // lines and legend markers go with it.
  if (old != chart) delete old;
  data_ = std::move(data);
  shown_.assign(data_.traces.size(), true);
  const QPen pen(QColor(0x50, 0x50, 0x50), 1.0, Qt::DashLine);
  // As children of the chart, the lines take coordinates in the chart's own system.
  vertical_ = new QGraphicsLineItem(chart);
  horizontal_ = new QGraphicsLineItem(chart);
  for (QGraphicsLineItem* line : {vertical_, horizontal_}) {
    line->setPen(pen);
    line->setZValue(100.0);
    line->hide();
  }
  ConnectLegend();
}

void InteractiveChartView::ConnectLegend() {
  for (QLegendMarker* marker : chart()->legend()->markers()) {
    // The property name must match the one BuildChart sets. Goal lines carry -1, which
    // SetTraceShown rejects.
    const int trace = marker->series()->property("korvaneTrace").toInt();
    connect(marker, &QLegendMarker::clicked, this, [this, trace] { SetTraceShown(trace, !TraceShown(trace)); });
  }
}

void InteractiveChartView::ResetZoom() {
  if (QValueAxis* x = Axis(chart(), Qt::Horizontal)) x->setRange(data_.xMin, data_.xMax);
  if (QValueAxis* y = Axis(chart(), Qt::Vertical)) y->setRange(data_.yMin, data_.yMax);
}

void InteractiveChartView::SetTraceShown(int trace, bool shown) {
  if (trace < 0 || trace >= static_cast<int>(shown_.size())) return;
  shown_[static_cast<std::size_t>(trace)] = shown;
  SetTraceVisible(chart(), trace, shown);
}

bool InteractiveChartView::TraceShown(int trace) const {
  return trace >= 0 && trace < static_cast<int>(shown_.size()) && shown_[static_cast<std::size_t>(trace)];
}

QString InteractiveChartView::ReadOut(double x) const {
  QString text = QStringLiteral("f = %1 GHz").arg(x, 0, 'f', 4);
  const QString unit = Unit(data_.yTitle);
  for (std::size_t t = 0; t < data_.traces.size(); ++t) {
    if (!shown_[t]) continue;
    // The point nearest x, if one lies within the spacing of the points there.
    const ChartPoint* nearest = nullptr;
    for (const auto& part : data_.traces[t].parts) {
      for (const ChartPoint& point : part) {
        // The strict comparison keeps the earlier of two equally near points.
        if (nearest == nullptr || std::fabs(point.x - x) < std::fabs(nearest->x - x)) nearest = &point;
      }
    }
    text += QStringLiteral("   ") + QString::fromStdString(data_.traces[t].name) + QStringLiteral(" ");
    text += nearest == nullptr ? QStringLiteral("-") : QString::number(nearest->y, 'f', unit == "dB" ? 2 : 3);
    if (nearest != nullptr && !unit.isEmpty()) text += QStringLiteral(" ") + unit;
  }
  return text;
}

void InteractiveChartView::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  const QPointF scenePoint = mapToScene(event->position().toPoint());
  const QPointF chartPoint = chart()->mapFromScene(scenePoint);
  const QRectF area = chart()->plotArea();
  if (!area.contains(chartPoint)) {
    HideCrossHair();
    return;
  }
  vertical_->setLine(QLineF(chartPoint.x(), area.top(), chartPoint.x(), area.bottom()));
  horizontal_->setLine(QLineF(area.left(), chartPoint.y(), area.right(), chartPoint.y()));
  vertical_->show();
  horizontal_->show();
  emit ReadOutChanged(ReadOut(chart()->mapToValue(chartPoint).x()));
}

void InteractiveChartView::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120 units; smaller deltas divide to 0 and are ignored.
  const int steps = event->angleDelta().y() / 120;
  QValueAxis* x = Axis(chart(), Qt::Horizontal);
  QValueAxis* y = Axis(chart(), Qt::Vertical);
  if (steps == 0 || x == nullptr || y == nullptr) {
    event->ignore();
    return;
  }
  const QPointF chartPoint = chart()->mapFromScene(mapToScene(event->position().toPoint()));
  // Read before either range changes, since the mapping depends on both.
  const QPointF at = chart()->mapToValue(chartPoint);
  const double factor = std::pow(kWheelZoom, -steps);  // away from the user: closer in
  // Scaling both distances from the cursor keeps its value in place: one step in over 8 to 12 with
  // the cursor at 9 has factor 0.8 and gives 8.2 to 11.4.
  x->setRange(at.x() + (x->min() - at.x()) * factor, at.x() + (x->max() - at.x()) * factor);
  y->setRange(at.y() + (y->min() - at.y()) * factor, at.y() + (y->max() - at.y()) * factor);
  event->accept();
}

void InteractiveChartView::leaveEvent(QEvent* event) {
  HideCrossHair();
  QChartView::leaveEvent(event);
}

void InteractiveChartView::HideCrossHair() {
  // Both lines show and hide together, so one stands for both, and the empty read-out is sent once
  // rather than on every move outside.
  if (!vertical_->isVisible()) return;
  vertical_->hide();
  horizontal_->hide();
  emit ReadOutChanged(QString());
}

}  // namespace korvane
