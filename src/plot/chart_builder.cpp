#include "plot/chart_builder.h"

#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>

namespace korvane {

namespace {

constexpr const char* kTraceProperty = "korvaneTrace";

QString Text(const std::string& text) { return QString::fromStdString(text); }

QValueAxis* MakeAxis(const std::string& title, double low, double high, int ticks, const char* format) {
  auto* axis = new QValueAxis;
  axis->setTitleText(Text(title));
  axis->setTitleFont(PageFont(15));
  axis->setLabelsFont(PageFont(13));
  axis->setRange(low, high);
  axis->setTickCount(ticks);
  axis->setLabelFormat(QString::fromLatin1(format));
  axis->setGridLineColor(QColor(0xd8, 0xd8, 0xd8));
  axis->setMinorGridLineVisible(false);
  return axis;
}

// Decimals that tell ticks step apart.
const char* StepFormat(double step) {
  if (step >= 1.0 && step == std::floor(step)) return "%.0f";
  if (step >= 0.1) return "%.1f";
  if (step >= 0.01) return "%.2f";
  if (step >= 0.001) return "%.3f";
  return "%.4g";
}

// Decimals that tell the ticks of a range apart.
const char* TickFormat(double low, double high, int ticks) {
  return StepFormat(ticks > 1 ? (high - low) / (ticks - 1) : high - low);
}

// Ticks of axis at the whole multiples of the round step of the range from low to high.
void SetRoundTicks(QValueAxis& axis, double low, double high) {
  const double step = RoundTickStep(high - low);
  axis.setTickAnchor(std::ceil(low / step - 1e-9) * step);
  axis.setTickInterval(step);
  axis.setLabelFormat(QString::fromLatin1(StepFormat(step)));
}

}  // namespace

QColor TraceQColor(TraceColour colour) {
  switch (colour) {
    case TraceColour::kS11:
      return QColor(0x1f, 0x5f, 0xbf);
    case TraceColour::kS21:
      return QColor(0xc8, 0x1e, 0x1e);
    case TraceColour::kS22:
      return QColor(0x2a, 0x8f, 0x3a);
    case TraceColour::kPhase:
      return QColor(0x7a, 0x3d, 0xa8);
    case TraceColour::kDelay:
      return QColor(0xd0, 0x70, 0x00);
    case TraceColour::kOverlayS11:
      return QColor(0x5a, 0xa0, 0xe8);
    case TraceColour::kOverlayS21:
      return QColor(0xf0, 0x6a, 0x6a);
    case TraceColour::kOverlayPhase:
      return QColor(0xb0, 0x86, 0xd0);
  }
  return Qt::black;
}

QFont PageFont(int pixelSize, bool bold) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

QChart* BuildChart(const ChartData& data) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->setBackgroundRoundness(0);
  chart->setMargins(QMargins(6, 6, 6, 6));
  chart->setTitleFont(PageFont(14));
  if (!data.note.empty()) chart->setTitle(Text(data.note));
  chart->legend()->setFont(PageFont(14));
  chart->legend()->setAlignment(Qt::AlignTop);
  chart->legend()->setVisible(!data.traces.empty());

  QValueAxis* x = nullptr;
  if (data.xTickStep > 0.0) {
    // Ticks at the whole multiples of the step, labelled with as many decimals as the step has.
    x = MakeAxis(data.xTitle, data.xMin, data.xMax, 2, StepFormat(data.xTickStep));
    x->setTickType(QValueAxis::TicksDynamic);
    SetRoundTicks(*x, data.xMin, data.xMax);
    // A zoomed range gets round ticks of its own.
    QObject::connect(x, &QValueAxis::rangeChanged, x, [x](qreal low, qreal high) { SetRoundTicks(*x, low, high); });
  } else {
    const char* xFormat = data.xMax - data.xMin >= 0.5 ? "%.2f" : data.xMax - data.xMin >= 0.05 ? "%.3f" : "%.4f";
    x = MakeAxis(data.xTitle, data.xMin, data.xMax, data.xTickCount, xFormat);
  }
  const std::string yFormat = data.yDecimals >= 0 ? "%." + std::to_string(data.yDecimals) + "f" : "";
  QValueAxis* y = MakeAxis(data.yTitle, data.yMin, data.yMax, data.yTickCount,
                           data.yDecimals >= 0 ? yFormat.c_str() : TickFormat(data.yMin, data.yMax, data.yTickCount));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);

  for (std::size_t t = 0; t < data.traces.size(); ++t) {
    const TraceData& trace = data.traces[t];
    const QColor colour = TraceQColor(trace.colour);
    // A trace without points still gets one (empty) series, so that the legend names it.
    const std::size_t parts = std::max<std::size_t>(trace.parts.size(), 1);
    for (std::size_t p = 0; p < parts; ++p) {
      QXYSeries* series = nullptr;
      if (trace.style == TraceStyle::kPoints) {
        // Points of a line series without its line: drawn in one pass, where a scatter series makes a
        // graphics item of every point (a hundred times slower for a long sweep).
        auto* points = new QLineSeries;
        QPen pen(colour);
        pen.setStyle(Qt::NoPen);
        points->setPen(pen);
        points->setColor(colour);
        points->setPointsVisible(true);
        points->setMarkerSize(5.0);
        series = points;
      } else {
        auto* line = new QLineSeries;
        QPen pen(colour);
        pen.setWidthF(2.0);
        // Long dashes with wide gaps, so that a trace drawn under a dashed one shows through it.
        if (trace.style == TraceStyle::kDashedLine) pen.setDashPattern({4.0, 3.0});
        line->setPen(pen);
        series = line;
      }
      series->setName(Text(trace.name));
      series->setProperty(kTraceProperty, static_cast<int>(t));
      if (p < trace.parts.size()) {
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(trace.parts[p].size()));
        for (const ChartPoint& point : trace.parts[p]) points.append(QPointF(point.x, point.y));
        series->replace(points);
      }
      chart->addSeries(series);
      series->attachAxis(x);
      series->attachAxis(y);
      if (p > 0) {
        for (QLegendMarker* marker : chart->legend()->markers(series)) marker->setVisible(false);
      }
    }
  }
  // Each goal as a limit line over its range: green where the response meets it, red where it does not.
  for (const GoalMask& mask : data.masks) {
    auto* line = new QLineSeries;
    QPen pen(mask.met ? QColor(0x2e, 0x7d, 0x32) : QColor(0xd3, 0x2f, 0x2f));
    pen.setWidthF(3.0);
    pen.setCapStyle(Qt::FlatCap);
    line->setPen(pen);
    line->append(mask.goal.fromGHz, mask.goal.limit);
    line->append(mask.goal.toGHz, mask.goal.limit);
    line->setProperty(kTraceProperty, -1);  // no trace of the chart's own
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    for (QLegendMarker* marker : chart->legend()->markers(line)) marker->setVisible(false);
  }
  return chart;
}

QList<QAbstractSeries*> TraceSeries(QChart* chart, int trace) {
  QList<QAbstractSeries*> parts;
  for (QAbstractSeries* series : chart->series()) {
    if (series->property(kTraceProperty).toInt() == trace) parts.append(series);
  }
  return parts;
}

int TraceCount(QChart* chart) {
  int count = 0;
  for (QAbstractSeries* series : chart->series()) count = std::max(count, series->property(kTraceProperty).toInt() + 1);
  return count;
}

void SetTraceVisible(QChart* chart, int trace, bool visible) {
  const QList<QAbstractSeries*> parts = TraceSeries(chart, trace);
  for (qsizetype p = 0; p < parts.size(); ++p) {
    parts[p]->setVisible(visible);
    for (QLegendMarker* marker : chart->legend()->markers(parts[p])) {
      // The series' own visibility hides its marker; the first part's marker stays, dimmed.
      marker->setVisible(p == 0);
      QColor label = marker->labelBrush().color();
      label.setAlphaF(visible ? 1.0 : 0.35);
      marker->setLabelBrush(label);
      QBrush brush = marker->brush();
      QColor fill = brush.color();
      fill.setAlphaF(visible ? 1.0 : 0.35);
      brush.setColor(fill);
      marker->setBrush(brush);
    }
  }
}

}  // namespace korvane
