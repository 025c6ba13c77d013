// The results window's views beyond the response charts (offscreen): the Smith chart tab, the full
// magnitude range one click away, and another results file drawn over the response to compare.
#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QSignalSpy>
#include <QSlider>
#include <QXYSeries>
#include <QChart>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/two_port_response.h"
#include "gui/draw_app.h"
#include "gui/results_window.h"
#include "gui/tune_panel.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "plot/chart_builder.h"
#include "plot/interactive_chart_view.h"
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
  void SliderMoveAnalysesTheChangedStructure();
  void TuneTabRedrawsTheChartWhileASliderMoves();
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

void ResultsWindowTest::SliderMoveAnalysesTheChangedStructure() {
  korvane::CollectingMessageSink sink;
  korvane::StructureDescription nominal;
  QVERIFY(korvane::ReadStructureFile(KORVANE_EXAMPLES_DIR "/filter3.iv", nominal, sink));
  TTunePanel panel(nominal, {});
  // The symmetric three-cavity filter: widths and lengths of sections 1 .. 7 in mirror pairs, the middle
  // section alone, and the offsets (all zero, so linked in mirror pairs too).
  QVERIFY(!panel.Sliders().empty());
  QVERIFY(panel.Sliders().size() < 3u * 7u);
  QSignalSpy ready(&panel, &TTunePanel::SweepReady);
  panel.Sliders().front()->setValue(panel.Sliders().front()->maximum());
  QVERIFY(ready.wait(30000));
  const auto sweep = ready.takeFirst().at(0).value<std::vector<korvane::PointResult>>();
  QCOMPARE(sweep.size(), std::size_t{201});
  // The structure moved: its width 1 and its mirror both grew by the whole range.
  const korvane::StructureDescription tuned = panel.Structure();
  const std::size_t last = static_cast<std::size_t>(nominal.discontinuityCount) - 1;
  QVERIFY(tuned.sectionWidth[1] > nominal.sectionWidth[1]);
  QCOMPARE(tuned.sectionWidth[1], tuned.sectionWidth[last]);

  // Saved as a structure file, it reads back as the structure tuned, under the same title.
  QTemporaryDir folder;
  const QString saved = folder.filePath(QStringLiteral("tuned.iv"));
  std::string error;
  QVERIFY2(panel.SaveStructure(saved, error), error.c_str());
  korvane::StructureDescription reread;
  QVERIFY(korvane::ReadStructureFile(saved.toStdString(), reread, sink));
  QCOMPARE(reread.sectionWidth, tuned.sectionWidth);
  QCOMPARE(reread.sectionLength, tuned.sectionLength);
  QCOMPARE(reread.titleLines, nominal.titleLines);

  // Undo goes back to the nominal structure and analyses it again; redo comes back to the tuned one.
  QVERIFY(panel.CanUndo());
  panel.Undo();
  QCOMPARE(panel.Structure().sectionWidth, nominal.sectionWidth);
  QCOMPARE(panel.Sliders().front()->value(), 0);
  QVERIFY(!panel.CanUndo());
  QVERIFY(ready.wait(30000));
  panel.Redo();
  QCOMPARE(panel.Structure().sectionWidth, tuned.sectionWidth);
  QCOMPARE(panel.Sliders().front()->value(), panel.Sliders().front()->maximum());
}

void ResultsWindowTest::TuneTabRedrawsTheChartWhileASliderMoves() {
  korvane::SourcePaths files;
  files.results = kResults.toStdString();
  files.structure = KORVANE_EXAMPLES_DIR "/filter3.iv";
  TResultsWindow window(Sources(), {}, files);
  TTunePanel* tune = window.TunePanel();
  QVERIFY(tune != nullptr);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const double before = window.Page().magnitude.traces[0].parts[0][100].y;
  // A drag: several values in a row, the chart following without waiting for each.
  for (int step = 1; step <= 5; ++step) {
    tune->Sliders().front()->setValue(step * 60);
    QTest::qWait(5);
  }
  QTRY_VERIFY_WITH_TIMEOUT(tune->SweepsFinished() >= 1 && tune->Structure().sectionWidth[1] > 0.0, 30000);
  QTRY_VERIFY_WITH_TIMEOUT(window.Page().magnitude.traces[0].parts[0][100].y != before, 30000);
  // The chart on the screen holds the new |S11|.
  auto* series = qobject_cast<QXYSeries*>(
      korvane::TraceSeries(window.ChartView(korvane::PageChart::kMagnitude)->chart(), 0).value(0));
  QVERIFY(series != nullptr);
  QCOMPARE(series->at(100).y(), window.Page().magnitude.traces[0].parts[0][100].y);

  // Goals judged live: a bound at the worst |S11| now is met, and is judged again on the next sweep.
  QTemporaryDir folder;
  const QString goals = folder.filePath(QStringLiteral("g.toml"));
  const auto writeGoal = [&](double limit) {
    QFile file(goals);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[[goal]]\nquantity = \"s11_db\"\nfrom_ghz = 9.8\nto_ghz = 10.2\nat_most = %1\n")
                   .arg(limit, 0, 'g', 17).toLatin1());
  };
  writeGoal(-40.0);
  QVERIFY(window.SetGoals(goals));
  QVERIFY2(window.GoalsText().startsWith(QStringLiteral("Goal 1: |S11| at most -40.00 dB")), qPrintable(window.GoalsText()));
  QVERIFY(window.Page().goals.size() == 1 && window.Page().goals[0].worst);
  writeGoal(*window.Page().goals[0].worst);
  QVERIFY(window.SetGoals(goals));
  QVERIFY(window.Page().goals[0].met);
  QVERIFY(window.GoalsText().contains(QStringLiteral(": met (worst")));
  const int sweeps = tune->SweepsFinished();
  const double worstBefore = *window.Page().goals[0].worst;
  tune->Sliders().front()->setValue(tune->Sliders().front()->minimum());
  QTRY_VERIFY_WITH_TIMEOUT(tune->SweepsFinished() > sweeps && window.Page().goals[0].worst &&
                               *window.Page().goals[0].worst != worstBefore,
                           30000);
  const korvane::GoalMask& judged = window.Page().goals[0];
  QCOMPARE(judged.met, *judged.worst <= judged.goal.limit);
  QCOMPARE(window.GoalsText().contains(QStringLiteral(": met (worst")), judged.met);
}

int main(int argc, char** argv) { return testing_support::RunShellTests<ResultsWindowTest>(argc, argv); }

#include "results_window_test.moc"
