/*
 * Shows one set of results as charts, a structure drawing and a Smith chart, with menus to
 * overlay, judge, save and export them. Data runs one way: sources_ and options_ are the inputs,
 * BuildPageData turns them into page_, and Rebuild copies page_ into the widgets. Code that
 * changes an input has to do both later steps in that order, or the window goes on showing the old
 * page. OpenResultsWindow loads the sources and creates the window, which deletes itself when
 * closed.
 */
#include "gui/results_window.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QPainter>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "plot/chart_builder.h"
#include "plot/interactive_chart_view.h"
#include "plot/page_file.h"
#include "plot/smith_item.h"
#include "gui/tune_panel.h"
#include "goals/goals_reader.h"
#include "model/structure.h"
#include "base/message_sink.h"
#include "plot/structure_view.h"
#include "formats/touchstone_reader.h"
#include "formats/touchstone_writer.h"
#include "runs/two_port_analysis.h"

namespace korvane::gui {

namespace {

using korvane::PageChart;

// Position k here is also the position in views_. ChartView finds a view by the numeric value of
// its enumerator, so this order has to agree with the enumerator values.
constexpr PageChart kCharts[3] = {PageChart::kMagnitude, PageChart::kPhase, PageChart::kGroupDelay};

// There is no default case, so a compiler that checks switches can report a new enumerator. Group
// delay leaves the switch and is returned at the end, which gives every path a return value.
const korvane::ChartData& DataOf(const korvane::PageData& page, PageChart which) {
  switch (which) {
    case PageChart::kMagnitude:
      return page.magnitude;
    case PageChart::kPhase:
      return page.phase;
    case PageChart::kGroupDelay:
      break;
  }
  return page.groupDelay;
}

QString Joined(const std::vector<std::string>& lines) {
  QStringList list;
  for (const std::string& line : lines) list << QString::fromStdString(line);
  return list.join(QLatin1Char('\n'));
}

// Modal: returns once the user has dismissed the box, so callers report first and then return
// their failure.
void ShowProblem(QWidget* parent, const QString& text) {
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kResultsCaption), text, QMessageBox::Ok, parent);
  box.exec();
}

// Gives null when the chart has no horizontal axis or when that axis is not a QValueAxis. Rebuild
// uses the result without a test, so each chart shown needs a horizontal value axis.
QValueAxis* XAxis(korvane::InteractiveChartView* view) {
  return qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Horizontal).value(0));
}

}  // namespace

// Works in dependency order: the page data first, then the widgets filled from it, then the menus,
// and Rebuild last. The problems passed in are those of a load that succeeded all the same; they
// stay in a label above the charts for the life of the window.
TResultsWindow::TResultsWindow(korvane::PageSources sources, const std::vector<std::string>& problems,
                               korvane::SourcePaths files, korvane::RunOptions runOptions,
                               std::shared_ptr<const korvane::TwoPortResponse> twoPort)
    : sources_(std::move(sources)),
      files_(std::move(files)),
      runOptions_(std::move(runOptions)),
      twoPort_(std::move(twoPort)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("KORVANE results - ") +
                 QFileInfo(QString::fromStdString(sources_.resultsPath)).fileName());
  // A 2-port handed over by the caller takes the place of the one in the sources, but only if its
  // conversion has points. An empty conversion leaves the loaded one, if there is one, in use.
  if (twoPort_) {
    korvane::TwoPortResponse written = korvane::TouchstoneResponse(*twoPort_);
    if (!written.points.empty()) sources_.twoPort = std::move(written);
  }
  // Has to follow the choice of 2-port above and come before the views below, which are
  // constructed from page_.
  page_ = korvane::BuildPageData(sources_, options_);

  auto* response = new QWidget;
  auto* layout = new QVBoxLayout(response);
  title_ = new QLabel;
  title_->setFont(korvane::PageFont(18, true));
  title_->setTextFormat(Qt::PlainText);
  summary_ = new QLabel;
  summary_->setFont(korvane::PageFont(14));
  summary_->setTextFormat(Qt::PlainText);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problems_ = new QLabel(Joined(problems));
  problems_->setTextFormat(Qt::PlainText);
  problems_->setStyleSheet(QStringLiteral("QLabel { background: #fff4c8; padding: 4px; }"));
  // Set once here; Rebuild does not touch this label, so later overlays and goals leave it as it
  // is.
  problems_->setVisible(!problems.empty());
  layout->addWidget(title_);
  layout->addWidget(summary_);
  layout->addWidget(problems_);
  goals_ = new QLabel;
  goals_->setTextFormat(Qt::PlainText);
  goals_->setVisible(false);
  layout->addWidget(goals_);
  for (int k = 0; k < 3; ++k) {
    views_[k] =
        new korvane::InteractiveChartView(korvane::BuildChart(DataOf(page_, kCharts[k])), DataOf(page_, kCharts[k]));
    views_[k]->setMinimumSize(300, 200);
  }
  // The stretch factors 5, 4 and 2 divide the height between the magnitude chart, the lower row
  // and the structure strip. With 880 pixels to share, one part is 880 / 11 = 80, which gives 400,
  // 320 and 160. The minimum heights take precedence in a small window.
  layout->addWidget(views_[0], 5);
  auto* lower = new QHBoxLayout;
  lower->addWidget(views_[1]);
  lower->addWidget(views_[2]);
  layout->addLayout(lower, 4);
  strip_ = new korvane::StructureView(page_.structure ? &*page_.structure : nullptr);
  strip_->setMinimumHeight(120);
  layout->addWidget(strip_, 2);

  structurePage_ = new korvane::StructureView(page_.structure ? &*page_.structure : nullptr);
  tabs_ = new QTabWidget;
  tabs_->addTab(response, QStringLiteral("Response"));
  tabs_->addTab(structurePage_, QStringLiteral("Structure"));
  smithPage_ = new QGraphicsView;
  smithPage_->setRenderHint(QPainter::Antialiasing, true);
  smithPage_->setScene(new QGraphicsScene(smithPage_));
  tabs_->addTab(smithPage_, QStringLiteral("Smith chart"));
  // A structure file beside the results: its dimensions on sliders, the response following them.
  std::error_code missing;
  // The overload with an error code reports a missing or unreachable file as false instead of
  // throwing, so such a window simply has no Tune tab.
  if (!files_.structure.empty() && std::filesystem::is_regular_file(files_.structure, missing)) {
    // The reader's messages end in this local sink and are not shown: a structure file that cannot
    // be read costs the Tune tab and nothing else.
    korvane::CollectingMessageSink refused;
    korvane::StructureDescription nominal;
    if (korvane::ReadStructureFile(files_.structure, nominal, refused)) {
      tune_ = new TTunePanel(nominal, runOptions_);
      tabs_->addTab(tune_, QStringLiteral("Tune"));
      // A new sweep replaces the results and the group delay but leaves the overlay and the
      // options alone, so a measured curve and the goals stay in place while the sliders move.
      // With this window as the context object, the connection ends when the window does.
      connect(tune_, &TTunePanel::SweepReady, this, [this](const std::vector<korvane::PointResult>& sweep) {
        korvane::PageSources tuned = korvane::SweepSources(sweep);
        sources_.results = std::move(tuned.results);
        sources_.groupDelay = std::move(tuned.groupDelay);
        sources_.twoPort.reset();  // the tuned structure's own 2-port is not analysed
        page_ = korvane::BuildPageData(sources_, options_);
        Rebuild();
      });
    }
  }
  // fitInView scales to the size the view has at the moment of the call. A page that has not been
  // on top may not have its final size yet, so the chart is fitted again on each change of tab.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    smithPage_->fitInView(smithPage_->sceneRect(), Qt::KeepAspectRatio);
  });
  setCentralWidget(tabs_);

  // A widget added with addWidget can be covered by temporary status messages, so the status tips
  // of the menu actions hide the read-out for as long as they are shown.
  readOut_ = new QLabel;
  readOut_->setTextFormat(Qt::PlainText);
  statusBar()->addWidget(readOut_, 1);
  BuildMenus();
  // Needs the labels, the views, the Smith scene and readOut_ to exist, so it comes after all of
  // them have been created.
  Rebuild();
  resize(1100, 900);
}

TResultsWindow::~TResultsWindow() = default;

// Reads twoPort_ and files_ once to decide whether the exports are available. A structure file
// that appears or disappears later does not change the state of the actions.
void TResultsWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  // Qt menus do not show the tooltips of their actions by default; without this the reason for a
  // disabled export would not appear as a tooltip.
  file->setToolTipsVisible(true);
  saveImage_ = file->addAction(QStringLiteral("&Save image..."), this, &TResultsWindow::ChooseImageFile);
  file->addAction(QStringLiteral("&Overlay..."), this, &TResultsWindow::ChooseOverlay);
  file->addAction(QStringLiteral("&Add results..."), this, &TResultsWindow::ChooseResults);
  file->addAction(QStringLiteral("&Goals..."), this, &TResultsWindow::ChooseGoals);
  exportTouchstone_ = file->addAction(QStringLiteral("Export &Touchstone..."), this,
                                      [this] { ChooseExportFile(ExportKind::kTouchstone); });
  exportTable_ =
      file->addAction(QStringLiteral("Export ta&ble..."), this, [this] { ChooseExportFile(ExportKind::kTable); });
  // Without the 2-port of its analysis the window analyses the structure file, which results opened on
  // their own may not have beside them.
  std::error_code error;
  // A 2-port in hand is enough on its own. Otherwise the structure file must be named and must
  // exist as a regular file: a results file copied alone into another folder leaves both exports
  // disabled.
  if (!twoPort_ && (files_.structure.empty() || !std::filesystem::is_regular_file(files_.structure, error))) {
    const QString name = files_.structure.empty()
                             ? QStringLiteral("the structure file")
                             : QFileInfo(QFile::decodeName(QByteArray::fromStdString(files_.structure))).fileName();
    const QString why =
        QStringLiteral("Not available: the full 2-port is analysed from %1, which is not beside the results file")
            .arg(name);
    for (QAction* action : {exportTouchstone_, exportTable_}) {
      action->setEnabled(false);
      action->setToolTip(why);
      action->setStatusTip(why);
    }
  } else {
    exportTouchstone_->setStatusTip(QStringLiteral("Writes the full 2-port as a Touchstone file (.s2p)"));
    exportTable_->setStatusTip(QStringLiteral("Writes the full 2-port as a CSV table"));
  }
  file->addSeparator();
  file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
  QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
  view->addAction(QStringLiteral("&Reset zoom"), this, &TResultsWindow::ResetZoom);
  unwrapPhase_ = view->addAction(QStringLiteral("&Unwrapped phase"));
  unwrapPhase_->setCheckable(true);
  // The unwrapping is an option of BuildPageData, so the page is computed again from the sources;
  // the sources themselves are not altered and switching back loses nothing.
  connect(unwrapPhase_, &QAction::toggled, this, [this](bool unwrap) {
    options_.unwrapPhase = unwrap;
    page_ = korvane::BuildPageData(sources_, options_);
    Rebuild();
  });
  // The magnitude axis stops at its floor so that a deep null does not squeeze the bands; one click shows all.
  fullMagnitudeRange_ = view->addAction(QStringLiteral("&Full magnitude range"));
  fullMagnitudeRange_->setCheckable(true);
  connect(fullMagnitudeRange_, &QAction::toggled, this, [this](bool full) {
    // Minus infinity is a floor that no value lies below. Unchecking takes the floor from a fresh
    // PageOptions, so the default is kept in one place.
    options_.magnitudeFloorDb = full ? -std::numeric_limits<double>::infinity() : korvane::PageOptions{}.magnitudeFloorDb;
    page_ = korvane::BuildPageData(sources_, options_);
    Rebuild();
  });
}

// Copies page_ into the widgets and does not compute it: callers assign page_ first. It runs again
// on the same views after each change, so everything it connects or adds has to bear repetition.
void TResultsWindow::Rebuild() {
  // Each goal's line, judged on the response shown (while tuning, on every new sweep).
  QStringList goalLines;
  for (std::size_t g = 0; g < page_.goals.size(); ++g) {
    // Goals are numbered from 1 for the reader: index 0 is passed as 1.
    goalLines << QString::fromStdString(korvane::GoalLine(page_.goals[g], static_cast<int>(g) + 1));
  }
  goals_->setText(goalLines.join(QLatin1Char('\n')));
  goals_->setVisible(!goalLines.isEmpty());
  // The Smith chart of S11, in a square scene the view fits into its tab.
  QGraphicsScene* smith = smithPage_->scene();
  // clear deletes the items of the scene, which owns them, so the previous Smith chart is freed
  // here and a new one is made for the current page.
  smith->clear();
  // The fixed 600 by 600 rectangle keeps the scene from growing with its contents, so the scale of
  // the fit depends on the tab's size and not on the curve.
  smith->setSceneRect(0.0, 0.0, 600.0, 600.0);
  smith->addItem(new korvane::SmithItem(page_.smith, QRectF(0.0, 0.0, 600.0, 600.0)));
  smithPage_->fitInView(smith->sceneRect(), Qt::KeepAspectRatio);
  title_->setText(QString::fromStdString(page_.title));
  summary_->setText(QString::fromStdString(page_.summary));
  for (int k = 0; k < 3; ++k) {
    const korvane::ChartData& data = DataOf(page_, kCharts[k]);
    views_[k]->SetChart(korvane::BuildChart(data), data);
    // The views outlive a rebuild, so a plain connect would add one more connection each time.
    // Qt::UniqueConnection prevents that, and it needs a member function as the slot: it does not
    // work with a lambda.
    connect(views_[k], &korvane::InteractiveChartView::ReadOutChanged, readOut_, &QLabel::setText,
            Qt::UniqueConnection);
  }
  // The three charts share the frequency axis: zooming one in frequency zooms the others with it.
  for (int k = 0; k < 3; ++k) {
    // Connected anew here because the axis is looked up on the chart just set. The calls do not
    // echo forever: a QValueAxis emits rangeChanged only when its range really changes. Zooming
    // chart 0 sets charts 1 and 2, whose signals then set ranges that are already in place, and
    // the chain stops.
    connect(XAxis(views_[k]), &QValueAxis::rangeChanged, this, [this, k](qreal low, qreal high) {
      for (int other = 0; other < 3; ++other) {
        if (other != k) XAxis(views_[other])->setRange(low, high);
      }
    });
  }
}

QString TResultsWindow::TitleText() const { return title_->text(); }
QString TResultsWindow::SummaryText() const { return summary_->text(); }
// isVisible is true only when the window around the label is shown too, so this gives an empty
// text before show() even if goals are set.
QString TResultsWindow::GoalsText() const { return goals_->isVisible() ? goals_->text() : QString(); }
QString TResultsWindow::ProblemText() const { return problems_->isVisible() ? problems_->text() : QString(); }

korvane::InteractiveChartView* TResultsWindow::ChartView(PageChart which) const {
  return views_[static_cast<int>(which)];
}

void TResultsWindow::ResetZoom() {
  for (korvane::InteractiveChartView* view : views_) view->ResetZoom();
}

// The format follows from the ending of the path, and an unknown ending is refused before anything
// is written. The file is made from page_ and not from the views, so the current zoom is not
// passed on to it.
bool TResultsWindow::SaveImage(const QString& path) {
  const std::string file = QFile::encodeName(path).toStdString();
  const std::optional<korvane::PageFormat> format = korvane::PageFormatOfPath(file);
  if (!format) {
    ShowProblem(this, QStringLiteral("The image file must end in .svg, .png or .pdf:\n") + path);
    return false;
  }
  std::string problem;
  if (!korvane::WritePageFile(page_, file, *format, korvane::PageSize{}, problem)) {
    ShowProblem(this, QString::fromStdString(problem));
    return false;
  }
  return true;
}

// A message and a usable result are separate answers: a file may be read with a remark, which is
// shown before the overlay is added. An unusable file leaves the previous overlay in place.
bool TResultsWindow::AddOverlay(const QString& path) {
  korvane::TwoPortResponse data;
  const korvane::ReadReport report = korvane::ReadTouchstoneFile(QFile::encodeName(path).toStdString(), data);
  if (!report.message.empty()) ShowProblem(this, QString::fromStdString(report.message));
  if (!report.usable()) return false;
  sources_.overlay = std::move(data);
  sources_.overlayName = QFileInfo(path).fileName().toStdString();
  page_ = korvane::BuildPageData(sources_, options_);
  Rebuild();
  return true;
}

// Shares the single overlay slot with AddOverlay, so results added here replace a Touchstone
// overlay and the other way round.
bool TResultsWindow::AddResults(const QString& path) {
  korvane::ResultsTable table;
  const korvane::ReadReport report = korvane::ReadResultsFile(QFile::encodeName(path).toStdString(), table);
  if (!report.message.empty()) ShowProblem(this, QString::fromStdString(report.message));
  if (!report.usable()) return false;
  sources_.overlay = korvane::ResultsAsOverlay(table);
  sources_.overlayName = QFileInfo(path).fileName().toStdString();
  page_ = korvane::BuildPageData(sources_, options_);
  Rebuild();
  return true;
}

// The goals read replace the earlier ones and are not added to them. If the file gives no goals,
// its problems are shown one per line and the earlier goals stay. As they are kept in options_,
// they are judged again on each later page.
bool TResultsWindow::SetGoals(const QString& path) {
  const korvane::GoalsReading reading = korvane::ReadGoalsFile(QFile::encodeName(path).toStdString());
  if (!reading.goals) {
    QStringList problems;
    for (const korvane::GoalsProblem& problem : reading.problems) problems << QString::fromStdString(problem.Describe());
    ShowProblem(this, problems.join(QLatin1Char('\n')));
    return false;
  }
  options_.goals = reading.goals->goals;
  page_ = korvane::BuildPageData(sources_, options_);
  Rebuild();
  return true;
}

void TResultsWindow::ChooseGoals() {
  QFileDialog dialog(this, QStringLiteral("Goals"));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Goals files (*.toml)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SetGoals(dialog.selectedFiles().first());
}

void TResultsWindow::ChooseResults() {
  QFileDialog dialog(this, QStringLiteral("Add results"));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Results files (*.spv)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AddResults(dialog.selectedFiles().first());
}

// Puts the 2-port of the analysis on the page if the page has none. Does nothing when there is no
// such 2-port, when one is already shown, or when the conversion has no points.
void TResultsWindow::ShowTwoPort() {
  if (!twoPort_ || sources_.twoPort) return;
  korvane::TwoPortResponse written = korvane::TouchstoneResponse(*twoPort_);
  if (written.points.empty()) return;
  sources_.twoPort = std::move(written);
  page_ = korvane::BuildPageData(sources_, options_);
  Rebuild();
}

void TResultsWindow::ChooseImageFile() {
  QFileDialog dialog(this, QStringLiteral("Save image"));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("SVG image (*.svg)"), QStringLiteral("PNG image (*.png)"),
                         QStringLiteral("PDF document (*.pdf)")});
  dialog.setDefaultSuffix(QStringLiteral("svg"));
  // Keeps the default suffix in step with the chosen filter. For "PNG image (*.png)" the part
  // after "*." is "png)", and chopping one character leaves "png". Without this a name typed with
  // no ending would get svg under every filter.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
    dialog.setDefaultSuffix(filter.section(QLatin1String("*."), 1).chopped(1));
  });
  const QString results = QString::fromStdString(sources_.resultsPath);
  // Swaps the last three characters of the results path for svg, so filter.spv proposes filter.svg
  // beside it.
  dialog.selectFile(results.left(results.size() - 3) + QStringLiteral("svg"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  SaveImage(dialog.selectedFiles().first());
}

void TResultsWindow::ChooseOverlay() {
  QFileDialog dialog(this, QStringLiteral("Overlay a 2-port"));
  dialog.setOptions(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Touchstone 2-port (*.s2p *.S2P)"), QStringLiteral("All files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  AddOverlay(dialog.selectedFiles().first());
}

// A failed load shows its problems over the main window and returns null. Otherwise the caller
// gets a pointer it does not own: the window deletes itself on closing, after which the pointer
// must not be used.
TResultsWindow* OpenResultsWindow(const korvane::SourcePaths& paths, QWidget* mainWindow,
                                  const korvane::RunOptions& runOptions,
                                  std::shared_ptr<const korvane::TwoPortResponse> twoPort) {
  korvane::PageSources sources;
  std::vector<std::string> problems;
  if (!korvane::LoadPageSources(paths, sources, problems)) {
    ShowProblem(mainWindow, Joined(problems));
    return nullptr;
  }
  auto* window = new TResultsWindow(std::move(sources), problems, paths, runOptions, std::move(twoPort));
  if (mainWindow != nullptr) {
    // The results window has no parent, so the main window's end would not close it by itself.
    // With the results window as receiver, Qt drops the connection if that window goes first.
    QObject::connect(mainWindow, &QObject::destroyed, window, &QWidget::close);
  }
  window->show();
  return window;
}

}  // namespace korvane::gui
