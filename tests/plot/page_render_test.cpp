// The response page drawn offscreen: what matters is checked, not pixels one by one: the charts'
// traces and axis ranges, ink inside every chart and the structure strip, each trace's colour where
// its chart is, and the three file formats.
#include <gtest/gtest.h>

#include <QAbstractSeries>
#include <QBuffer>
#include <QChart>
#include <QDomDocument>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QValueAxis>
#include <QXYSeries>
#include <cmath>
#include <string>
#include <vector>

#include "plot/chart_builder.h"
#include "plot/page_data.h"
#include "plot/page_file.h"
#include "plot/page_scene.h"
#include "plot/smith_item.h"
#include "plot/structure_item.h"
#include "support/test_support.h"

namespace {

using korvane::PageChart;
using testing_support::TemporaryFolder;
using testing_support::TestDataPath;

// The results and group delay come from the test data, the structure from the examples folder.
// EXPECT is used because ASSERT returns without a value, which a function returning a page cannot
// do; after a failed load the page is still built from whatever sources then holds.
korvane::PageData Filter3Page() {
  korvane::SourcePaths paths;
  paths.results = TestDataPath("regression/filter3.spv");
  paths.groupDelay = TestDataPath("regression/filter3.gdv");
  paths.structure = std::string(KORVANE_EXAMPLES_DIR) + "/filter3.iv";
  korvane::PageSources sources;
  std::vector<std::string> problems;
  EXPECT_TRUE(korvane::LoadPageSources(paths, sources, problems));
  return korvane::BuildPageData(sources);
}

// Pixels of image inside area (image coordinates) that are not white.
int InkCount(const QImage& image, const QRect& area) {
  int count = 0;
  // Clipping keeps pixel() within the image. An area wholly outside gives an empty rectangle,
  // whose right and bottom lie one before its left and top, so the loops do not run and the count
  // is 0.
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      // The whole ARGB value is compared and qRgb sets alpha to 255, so a transparent pixel counts
      // as ink, and so does a faint antialiased grey.
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++count;
    }
  }
  return count;
}

// Pixels of image inside area close to colour (each channel within 40).
int ColourCount(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // The limit is strict: against black, a grey of 39 in the three channels counts and one of
      // 40 does not.
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40) {
        ++count;
      }
    }
  }
  return count;
}

TEST(PageRender, ChartsHoldTheirTracesOverTheWholeSweep) {
  const korvane::PageData page = Filter3Page();
  korvane::PageScene scene(page, 1200.0);
  EXPECT_EQ(scene.title(), QString::fromStdString(page.title));
  EXPECT_EQ(scene.summary(), QString::fromStdString(page.summary));
  struct Expected {
    PageChart chart;
    int traces;
    std::vector<QString> legend;
  };
  for (const Expected& e :
       {Expected{PageChart::kMagnitude, 2, {"|S11|", "|S21|"}}, Expected{PageChart::kPhase, 1, {"Ph(S21)"}},
        Expected{PageChart::kGroupDelay, 1, {"Group delay"}}}) {
    QChart* chart = scene.chart(e.chart);
    EXPECT_EQ(korvane::TraceCount(chart), e.traces);
    // Only visible markers are collected, in legend order, so the comparison fixes the order of
    // the names too.
    std::vector<QString> legend;
    for (QLegendMarker* marker : chart->legend()->markers()) {
      if (marker->isVisible()) legend.push_back(marker->label());
    }
    EXPECT_EQ(legend, e.legend);
    const auto* x = qobject_cast<QValueAxis*>(chart->axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0));
    // value(0) on an empty list gives null and qobject_cast passes null on, so a chart without
    // value axes ends the test here, before the dereferences below.
    ASSERT_TRUE(x != nullptr && y != nullptr);
    EXPECT_EQ(x->min(), 9.0);
    EXPECT_EQ(x->max(), 11.0);
    // Every point of every series lies within the axes.
    int points = 0;
    for (QAbstractSeries* series : chart->series()) {
      for (const QPointF& p : static_cast<QXYSeries*>(series)->points()) {
        EXPECT_GE(p.y(), y->min());
        EXPECT_LE(p.y(), y->max());
        ++points;
      }
    }
    // A chart of empty series would pass the range checks, having no point to fail them, so a
    // minimum is needed. The sum runs over all the chart's series: magnitude, with 2 traces, needs
    // more than 380 points, the other charts more than 190.
    EXPECT_GT(points, 190 * e.traces);
  }
}

TEST(PageRender, PngShowsInkInEveryChartAndTheStructureStrip) {
  const korvane::PageData page = Filter3Page();
  // Image and scene are made separately: the scene tells where things lie and the image is
  // searched there. That works only while both lay out the page alike, so the 1200.0 below has to
  // change with the image size.
  const QImage image = korvane::RenderPageImage(page, {1600, 1200});
  ASSERT_EQ(image.size(), QSize(1600, 1200));
  korvane::PageScene scene(page, 1200.0);  // the same layout, at one scene unit a pixel
  for (const PageChart which : {PageChart::kMagnitude, PageChart::kPhase, PageChart::kGroupDelay}) {
    // toAlignedRect rounds outwards to whole pixels; taking 3 off the four sides then leaves out
    // lines along the border, which would be ink even in an empty chart.
    const QRect area = scene.plotArea(which).toAlignedRect().adjusted(3, 3, -3, -3);
    // The ink threshold shrinks with the area, so the area itself must first be large enough. The
    // smallest let through, 301 by 151, has 45451 pixels and needs more than 909 with ink.
    ASSERT_GT(area.width(), 300);
    ASSERT_GT(area.height(), 150);
    // Grid lines alone cover well under 2 % of the area; the traces add far more.
    EXPECT_GT(InkCount(image, area), area.width() * area.height() / 50) << static_cast<int>(which);
  }
  const QRect magnitude = scene.plotArea(PageChart::kMagnitude).toAlignedRect();
  EXPECT_GT(ColourCount(image, magnitude, korvane::TraceQColor(korvane::TraceColour::kS11)), 500);
  EXPECT_GT(ColourCount(image, magnitude, korvane::TraceQColor(korvane::TraceColour::kS21)), 500);
  EXPECT_GT(ColourCount(image, scene.plotArea(PageChart::kPhase).toAlignedRect(),
                        korvane::TraceQColor(korvane::TraceColour::kPhase)),
            300);
  EXPECT_GT(ColourCount(image, scene.plotArea(PageChart::kGroupDelay).toAlignedRect(),
                        korvane::TraceQColor(korvane::TraceColour::kDelay)),
            300);
  // The walls of the structure, in black, inside its strip.
  const QRect strip = scene.structureArea().toAlignedRect();
  EXPECT_GT(ColourCount(image, strip, Qt::black), 1000);
  EXPECT_GT(scene.structure()->scale(), 1.0);
  // Title and summary at the top.
  EXPECT_GT(InkCount(image, QRect(0, 0, 1600, 80)), 2000);
}

TEST(PageRender, FilesOfEachFormat) {
  const korvane::PageData page = Filter3Page();
  TemporaryFolder folder;
  std::string problem;
  // SVG: well-formed XML of the stated size.
  ASSERT_TRUE(korvane::WritePageFile(page, folder.File("p.svg"), korvane::PageFormat::kSvg, {1600, 1200}, problem));
  QDomDocument svg;
  const QByteArray svgBytes = QByteArray::fromStdString(testing_support::ReadWholeFile(folder.File("p.svg")));
  ASSERT_TRUE(svg.setContent(svgBytes));
  EXPECT_EQ(svg.documentElement().tagName(), QStringLiteral("svg"));
  EXPECT_EQ(svg.documentElement().attribute(QStringLiteral("viewBox")), QStringLiteral("0 0 1600 1200"));
  // The search is over the raw bytes, so it holds only for a title without characters that XML
  // escapes, such as an ampersand.
  EXPECT_TRUE(svgBytes.contains(QByteArray::fromStdString("<title>" + page.title + "</title>")));
  // PNG of another size.
  ASSERT_TRUE(korvane::WritePageFile(page, folder.File("p.png"), korvane::PageFormat::kPng, {800, 500}, problem));
  QImage png;
  ASSERT_TRUE(png.load(QString::fromStdString(folder.File("p.png")), "PNG"));
  EXPECT_EQ(png.size(), QSize(800, 500));
  // PDF: one page of the same aspect.
  ASSERT_TRUE(korvane::WritePageFile(page, folder.File("p.pdf"), korvane::PageFormat::kPdf, {1600, 1200}, problem));
  const std::string pdf = testing_support::ReadWholeFile(folder.File("p.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_NE(pdf.find("/Type /Page"), std::string::npos);
  // A file that cannot be created.
  EXPECT_FALSE(
      korvane::WritePageFile(page, folder.File("no/such/p.svg"), korvane::PageFormat::kSvg, {1600, 1200}, problem));
  EXPECT_EQ(problem, "Cannot create the plot file\n" + folder.File("no/such/p.svg"));
  // On Linux /dev/full opens normally and then refuses what is written to it, so this reaches the
  // error after opening, while the case above fails at creation.
  EXPECT_FALSE(korvane::WritePageFile(page, "/dev/full", korvane::PageFormat::kPng, {400, 300}, problem));
  EXPECT_EQ(problem, "Error writing the plot file\n/dev/full");
}

TEST(PageRender, PageFormatsAndSizes) {
  // The suffix is compared without regard to case, and only in the last part of the path: in
  // b.svg/c the dot belongs to a folder, and svg alone has no dot.
  EXPECT_EQ(korvane::PageFormatOfPath("a/b.SVG"), korvane::PageFormat::kSvg);
  EXPECT_EQ(korvane::PageFormatOfPath("b.png"), korvane::PageFormat::kPng);
  EXPECT_EQ(korvane::PageFormatOfPath("b.Pdf"), korvane::PageFormat::kPdf);
  EXPECT_FALSE(korvane::PageFormatOfPath("b.jpg").has_value());
  EXPECT_FALSE(korvane::PageFormatOfPath("b.svg/c").has_value());
  EXPECT_FALSE(korvane::PageFormatOfPath("svg").has_value());
  korvane::PageSize size;
  EXPECT_TRUE(korvane::ParsePageSize("800x600", size));
  EXPECT_EQ(size.width, 800);
  EXPECT_EQ(size.height, 600);
  // A capital X separates the numbers too. 100 passes here as a height, while below 99 is refused
  // as a width and 10001 as a height.
  EXPECT_TRUE(korvane::ParsePageSize("1000X100", size));
  for (const char* bad :
       {"", "800", "800x", "x600", "800x600x2", "+800x600", "99x600", "800x10001", "8e2x600", "800 x 600"}) {
    EXPECT_FALSE(korvane::ParsePageSize(bad, size)) << bad;
  }
}

}  // namespace

TEST(PageRender, SmithChartOfS11BesideTheLowerChartsWhenThePageHasThe2Port) {
  korvane::PageSources sources;
  // A reflection that turns once round a circle of radius 0.5 about the centre of the chart.
  korvane::TwoPortResponse twoPort;
  // 200 steps with both ends included make 201 points, the last falling back on the first to close
  // the circle. Point k = 50 is a quarter turn, s11 = 0.5i, and k = 150 three quarters, s11 =
  // -0.5i; both places are checked below.
  for (int k = 0; k <= 200; ++k) {
    korvane::PointResult point;
    point.frequency = 9e9 + 2e9 * k / 200.0;
    const double angle = 2.0 * 3.141592653589793 * k / 200.0;
    point.s11 = {0.5 * std::cos(angle), 0.5 * std::sin(angle)};
    point.s21 = {0.8, 0.0};
    twoPort.points.push_back(point);
    // The same sweep as the results hold it: GHz instead of Hz, and magnitudes in dB, -6.02 for
    // 0.5 and -1.94 for 0.8.
    sources.results.points.push_back({point.frequency * 1e-9, 20.0 * std::log10(0.5), 20.0 * std::log10(0.8), 0.0});
  }
  sources.results.intervalCount = 200;
  EXPECT_EQ(korvane::PageScene(korvane::BuildPageData(sources), 1200.0).smith(), nullptr);  // no phase of S11
  sources.twoPort = twoPort;
  const korvane::PageData page = korvane::BuildPageData(sources);
  ASSERT_TRUE(page.smith.has_value());
  ASSERT_EQ(page.smith->pointCount(), 201u);
  EXPECT_DOUBLE_EQ(page.smith->parts[0][50].y, 0.5 * std::sin(3.141592653589793 / 2.0));

  korvane::PageScene scene(page, 1200.0);
  ASSERT_NE(scene.smith(), nullptr);
  const QRectF smith = scene.smith()->boundingRect();
  EXPECT_GE(smith.left(), scene.plotArea(PageChart::kGroupDelay).right());
  EXPECT_NEAR(smith.width(), smith.height(), 1e-9);
  // The trace lies on the circle where |S11| = 0.5: ink of its colour there and none at the centre.
  const QImage image = korvane::RenderPageImage(page, {1600, 1200});
  // map turns a reflection into a position, used directly as a pixel because scene and image share
  // one scale. The point (0, -0.5) is the trace at k = 150.
  const QPointF centre = scene.smith()->map(0.0, 0.0);
  const QPointF onCircle = scene.smith()->map(0.0, -0.5);
  const QColor s11 = korvane::TraceQColor(korvane::TraceColour::kS11);
  // Going back 4 pixels and taking 9 puts the point in the middle of a square of 81 pixels. The 0
  // at the centre also shows that no grid line there passes for the trace's colour.
  EXPECT_GT(ColourCount(image, QRect(onCircle.toPoint() - QPoint(4, 4), QSize(9, 9)), s11), 5);
  EXPECT_EQ(ColourCount(image, QRect(centre.toPoint() - QPoint(4, 4), QSize(9, 9)), s11), 0);
}
