#pragma once

#include <QGraphicsScene>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include "plot/page_data.h"

class QChart;
class QPainter;

namespace korvane {

class SmithItem;
class StructureItem;

// The charts of a response page.
enum class PageChart { kMagnitude, kPhase, kGroupDelay };

// Width of a page in scene units; its height follows the aspect it is drawn in.
inline constexpr double kPageSceneWidth = 1600.0;

// A response page laid out in a graphics scene of kPageSceneWidth x height units: the title and the
// summary line at the top, the magnitude chart across the page, the phase and group-delay charts side
// by side below it (and the Smith chart of S11 when the page has the 2-port), the marker and goal table,
// and the structure picture as a strip at the bottom.
class PageScene {
 public:
  PageScene(const PageData& page, double height);
  ~PageScene();
  PageScene(const PageScene&) = delete;
  PageScene& operator=(const PageScene&) = delete;

  QGraphicsScene& scene() { return scene_; }
  QChart* chart(PageChart which) const;
  StructureItem* structure() const { return structure_; }
  // The Smith chart of S11; null when the page has no 2-port.
  SmithItem* smith() const { return smith_; }
  QString title() const { return title_; }
  QString summary() const { return summary_; }

  // The plot area of a chart (inside its axes), in scene units.
  QRectF plotArea(PageChart which) const;
  // The rectangle of the structure strip, in scene units.
  QRectF structureArea() const;

  // Draws the whole page into target of painter's device.
  void render(QPainter& painter, const QRectF& target);

 private:
  QGraphicsScene scene_;
  QChart* charts_[3] = {};
  StructureItem* structure_ = nullptr;
  SmithItem* smith_ = nullptr;
  QString title_;
  QString summary_;
};

}  // namespace korvane
