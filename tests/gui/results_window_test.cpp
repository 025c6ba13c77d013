// The results window's views beyond the response charts (offscreen): the Smith chart tab, the full
// magnitude range one click away, and another results file drawn over the response to compare.
#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/two_port_response.h"
#include "gui/draw_app.h"
#include "gui/results_window.h"
#include "plot/smith_item.h"
#include "support/shell_test_support.h"

namespace {

const QString kResults = QStringLiteral(KORVANE_TEST_DATA_DIR "/regression/filter3.spv");

// The stored three-cavity results with a 2-port of one deep reflection null.
korvane::PageSources Sources() {
  korvane::SourcePaths paths;
  paths.results = kResults.toStdString();
  korvane::PageSources sources;
  std::vector<std::string> problems;
  korvane::LoadPageSources(paths, sources, problems);
  korvane::TwoPortResponse twoPort;
  for (const korvane::ResponsePoint& p : sources.results.points) {
    korvane::PointResult point;
    point.frequency = p.frequencyGHz * 1e9;
    point.s11 = {std::pow(10.0, p.s11Db / 20.0), 0.0};
    point.s21 = {std::pow(10.0, p.s21Db / 20.0), 0.0};
    point.s22 = {p.frequencyGHz == 10.0 ? 1e-7 : point.s11.re, 0.0};  // -140 dB at 10 GHz
    twoPort.points.push_back(point);
  }
  sources.twoPort = twoPort;
  return sources;
}

}  // namespace

class ResultsWindowTest : public QObject {
  Q_OBJECT

 public:
  explicit ResultsWindowTest(TDrawApp&) {}

 private slots:
  void SmithTabDrawsS11OfThe2Port();
  void FullMagnitudeRangeIsOneClickAway();
  void AddedResultsAreDrawnOverTheResponse();
};

void ResultsWindowTest::SmithTabDrawsS11OfThe2Port() {
  TResultsWindow window(Sources());
  QGraphicsView* view = window.SmithPage();
  QVERIFY(view != nullptr);
  auto* tabs = qobject_cast<QTabWidget*>(window.centralWidget());
  QVERIFY(tabs != nullptr);
  QCOMPARE(tabs->tabText(tabs->indexOf(view)), QStringLiteral("Smith chart"));
  QVERIFY(window.Page().smith.has_value());
  QCOMPARE(window.Page().smith->pointCount(), window.Page().magnitude.traces[0].pointCount());
  int items = 0;
  for (QGraphicsItem* item : view->scene()->items()) items += dynamic_cast<korvane::SmithItem*>(item) != nullptr;
  QCOMPARE(items, 1);
}

void ResultsWindowTest::FullMagnitudeRangeIsOneClickAway() {
  TResultsWindow window(Sources());
  QCOMPARE(window.Page().magnitude.yMin, -80.0);  // the null does not stretch the axis
  window.FullMagnitudeRangeAction()->trigger();
  QVERIFY(window.Page().magnitude.yMin <= -140.0);
  window.FullMagnitudeRangeAction()->trigger();
  QCOMPARE(window.Page().magnitude.yMin, -80.0);
}

void ResultsWindowTest::AddedResultsAreDrawnOverTheResponse() {
  TResultsWindow window(Sources());
  const std::size_t before = window.Page().magnitude.traces.size();
  QVERIFY(window.AddResults(kResults));
  QCOMPARE(window.Page().magnitude.traces.size(), before + 2);
  QCOMPARE(window.Page().magnitude.traces.back().name, std::string("|S21| filter3.spv"));
  QCOMPARE(window.Page().phase.traces.size(), std::size_t{2});
}

int main(int argc, char** argv) { return testing_support::RunShellTests<ResultsWindowTest>(argc, argv); }

#include "results_window_test.moc"
