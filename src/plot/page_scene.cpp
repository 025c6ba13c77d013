#include "plot/page_scene.h"

#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QPen>
#include <string>
#include <vector>

#include "plot/chart_builder.h"
#include "plot/smith_item.h"
#include "plot/structure_item.h"

namespace korvane {

namespace {

constexpr double kMargin = 24.0;

// A one-line text item at (x, y), shrunk to fit width when it is wider.
QGraphicsSimpleTextItem* AddLine(QGraphicsScene& scene, const QString& text, const QFont& font, double x, double y,
                                 double width) {
  auto* item = scene.addSimpleText(text, font);
  item->setBrush(QColor(0x10, 0x10, 0x10));
  item->setPos(x, y);
  const double natural = item->boundingRect().width();
  if (natural > width && natural > 0.0) item->setScale(width / natural);
  return item;
}

constexpr double kMarkerLineHeight = 22.0;

// A dashed vertical line across the plot area of chart at each marker inside its x range, numbered at its top.
void AddMarkerLines(QGraphicsScene& scene, QChart& chart, const std::vector<MarkerReadout>& markers) {
  const QRectF area = chart.mapRectToScene(chart.plotArea());
  QPen pen(QColor(0x30, 0x30, 0x30));
  pen.setStyle(Qt::DashLine);
  pen.setWidthF(1.2);
  for (std::size_t m = 0; m < markers.size(); ++m) {
    const QPointF at = chart.mapToScene(chart.mapToPosition(QPointF(markers[m].frequencyGHz, 0.0)));
    if (at.x() < area.left() || at.x() > area.right()) continue;
    scene.addLine(QLineF(at.x(), area.top(), at.x(), area.bottom()), pen);
    auto* label = scene.addSimpleText(QStringLiteral("M%1").arg(m + 1), PageFont(13, true));
    label->setPos(at.x() + 3.0, area.top() + 2.0);
  }
}

}  // namespace

PageScene::PageScene(const PageData& page, double height) {
  const double width = kPageSceneWidth;
  scene_.setSceneRect(0.0, 0.0, width, height);
  scene_.setBackgroundBrush(Qt::white);
  title_ = QString::fromStdString(page.title);
  summary_ = QString::fromStdString(page.summary);
  const double inner = width - 2.0 * kMargin;
  AddLine(scene_, title_, PageFont(26, true), kMargin, 14.0, inner);
  AddLine(scene_, summary_, PageFont(17), kMargin, 52.0, inner);

  const double top = 84.0;
  // The marker table, a line of each marker, between the charts and the structure strip.
  std::vector<std::string> table;
  for (std::size_t m = 0; m < page.markers.size(); ++m) table.push_back(MarkerLine(page.markers[m], static_cast<int>(m) + 1));
  for (std::size_t g = 0; g < page.goals.size(); ++g) table.push_back(GoalLine(page.goals[g], static_cast<int>(g) + 1));
  const double tableHeight = static_cast<double>(table.size()) * kMarkerLineHeight;
  const double rest = height - top - kMargin - tableHeight;
  const double magnitudeHeight = rest * 0.44;
  const double lowerHeight = rest * 0.32;
  const double stripHeight = rest - magnitudeHeight - lowerHeight;
  // With the 2-port, a square Smith chart of S11 at the right of the phase and group-delay charts.
  const double smithSide = page.smith ? lowerHeight : 0.0;
  const double half = (inner - smithSide) / 2.0;
  const QRectF rects[3] = {
      QRectF(kMargin, top, inner, magnitudeHeight),
      QRectF(kMargin, top + magnitudeHeight, half, lowerHeight),
      QRectF(kMargin + half, top + magnitudeHeight, half, lowerHeight),
  };
  if (page.smith) {
    smith_ = new SmithItem(page.smith, QRectF(kMargin + 2.0 * half, top + magnitudeHeight, smithSide, lowerHeight));
    scene_.addItem(smith_);
  }
  const ChartData* data[3] = {&page.magnitude, &page.phase, &page.groupDelay};
  for (int k = 0; k < 3; ++k) {
    // The plot area takes most of the chart's rectangle; thinning for the whole rectangle keeps every
    // point that could show.
    charts_[k] = BuildChart(ThinnedForPage(*data[k], rects[k].width(), rects[k].height()));
    scene_.addItem(charts_[k]);
    charts_[k]->setGeometry(rects[k]);
    // Lay the chart out now: nothing runs an event loop before the page is drawn.
    if (QGraphicsLayout* layout = charts_[k]->layout()) layout->activate();
  }
  for (int k = 0; k < 3; ++k) AddMarkerLines(scene_, *charts_[k], page.markers);
  for (std::size_t k = 0; k < table.size(); ++k) {
    AddLine(scene_, QString::fromStdString(table[k]), PageFont(15), kMargin,
            top + magnitudeHeight + lowerHeight + static_cast<double>(k) * kMarkerLineHeight + 3.0, inner);
  }
  const QRectF strip(kMargin, top + magnitudeHeight + lowerHeight + tableHeight, inner, stripHeight);
  structure_ = new StructureItem(page.structure ? &*page.structure : nullptr, strip);
  scene_.addItem(structure_);
}

PageScene::~PageScene() = default;

QChart* PageScene::chart(PageChart which) const { return charts_[static_cast<int>(which)]; }

QRectF PageScene::plotArea(PageChart which) const {
  const QChart* c = chart(which);
  return c->mapRectToScene(c->plotArea());
}

QRectF PageScene::structureArea() const { return structure_->boundingRect(); }

void PageScene::render(QPainter& painter, const QRectF& target) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  scene_.render(&painter, target, scene_.sceneRect(), Qt::IgnoreAspectRatio);
}

}  // namespace korvane
