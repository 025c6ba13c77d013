/*
 * Turns slider and spin-box moves into analyses of a changed structure. Either control of a row
 * updates the other with its signals blocked and calls SetVariable, which raises generation_ and
 * starts a sweep unless one is running. Start runs the sweep on worker_ with copies of its inputs;
 * the result returns through a queued call to Finished on the GUI thread, which emits SweepReady
 * and starts again when generation_ has moved on. Undo and Redo exchange whole sets of values
 * between two stacks and take the same way to a sweep.
 */
#include "gui/tune_panel.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>
#include <optional>
#include <string>

#include "model/structure_writer.h"
#include "runs/structure_sweep.h"
#include "base/message_sink.h"

namespace korvane::gui {

namespace {

// Slider steps on each side of the nominal value.
constexpr int kSliderSteps = 500;

// The value a spin box starts from: a width held as 0.01 in the description shows as 10 mm.
double NominalMm(const korvane::StructureDescription& s, const korvane::Dimension& d) {
  switch (d.kind) {
    case korvane::DimensionKind::kWidth:
      return s.sectionWidth[static_cast<std::size_t>(d.section)] * 1e3;
    case korvane::DimensionKind::kLength:
      return s.sectionLength[static_cast<std::size_t>(d.section)] * 1e3;
    case korvane::DimensionKind::kOffset:
      return 0.0;  // shown as the move from where the file puts it
  }
  // Reached only by a kind outside the three cases.
  return 0.0;
}

// Collects nothing: a refused structure shows as a sweep that did not end.
class QuietSink final : public korvane::MessageSink {
 public:
  // The sweep reports on the worker thread, where Qt allows no message box.
  void Report(const korvane::Message&) override {}
};

}  // namespace

TTunePanel::TTunePanel(const korvane::StructureDescription& nominal, const korvane::RunOptions& options,
                       QWidget* parent)
    : QWidget(parent), options_(options) {
  auto* layout = new QVBoxLayout(this);
  state_ = new QLabel;
  layout->addWidget(state_);
  // Every section 1 .. N-1 may vary; mirror pairs with equal values move together.
  korvane::Goals goals;
  // With discontinuityCount 4 the loop offers sections 1, 2 and 3; sections 0 and 4 are left out.
  goals.vary = korvane::Vary{};
  for (int section = 1; section < nominal.discontinuityCount; ++section) {
    goals.vary->widths.push_back(section);
    goals.vary->lengths.push_back(section);
    goals.vary->offsets.push_back(section);
  }
  goals.vary->keepSymmetric = true;
  std::vector<std::string> notes;
  std::string problem;
  // On a refusal the panel keeps only the reason: without controls or variables nothing can record
  // a change or start a sweep.
  if (!korvane::design::PlanStructureOptimisation(nominal, goals, plan_, notes, problem, options_)) {
    state_->setText(QStringLiteral("Nothing to tune: ") + QString::fromStdString(problem));
    layout->addStretch(1);
    return;
  }
  variables_.assign(static_cast<std::size_t>(plan_.variableCount), 0.0);
  auto* form = new QFormLayout;
  const double range = plan_.rangeMm;
  // A range of 0.5 mm gives steps of 0.001 mm, so slider position 250 is a move of +0.25 mm.
  const double step = range / kSliderSteps;
  stepMm_ = step;
  for (int variable = 0; variable < plan_.variableCount; ++variable) {
    QString name;
    const korvane::Dimension* first = nullptr;
    for (std::size_t d = 0; d < plan_.dimensions.dimensions.size(); ++d) {
      // One variable may drive several dimensions; the first gives the row its name and nominal
      // value, the others add their section, as in "width 2 and 6".
      if (plan_.variableOf[d] != variable) continue;
      const korvane::Dimension& dimension = plan_.dimensions.dimensions[d];
      if (first == nullptr) {
        first = &dimension;
        name = QString::fromStdString(korvane::DimensionName(dimension));  // "width 3"
      } else {
        name += QStringLiteral(" and %1").arg(dimension.section);
      }
    }
    const double nominalMm = NominalMm(nominal, *first);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(-kSliderSteps, kSliderSteps);
    auto* box = new QDoubleSpinBox;
    box->setDecimals(4);
    box->setRange(nominalMm - range, nominalMm + range);
    box->setSingleStep(step);
    box->setValue(nominalMm);
    box->setSuffix(QStringLiteral(" mm"));
    const auto index = static_cast<std::size_t>(variable);
    // The press comes before the first move, so the values recorded are those from before the drag
    // and the whole drag is undone as one change.
    connect(slider, &QSlider::sliderPressed, this, &TTunePanel::RecordChange);
    connect(slider, &QSlider::valueChanged, this, [this, slider, box, index, step, nominalMm](int value) {
      if (!slider->isSliderDown()) RecordChange();  // a key or a click beside the handle: one change each
      // Unblocked, the box would answer with its own handler, recording a second change and
      // replacing the exact move by one rounded to the box's four decimals.
      const QSignalBlocker quiet(box);
      box->setValue(nominalMm + value * step);
      SetVariable(index, value * step);
    });
    connect(box, &QDoubleSpinBox::valueChanged, this, [this, slider, index, step, nominalMm](double value) {
      RecordChange();
      const QSignalBlocker quiet(slider);
      // The slider takes the nearest step while the variable keeps the typed value: with steps of
      // 0.001 mm a move of 0.0126 mm puts the slider at 13 and stores 0.0126.
      slider->setValue(static_cast<int>(std::lround((value - nominalMm) / step)));
      SetVariable(index, value - nominalMm);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(slider, 1);
    row->addWidget(box);
    form->addRow(name, row);
    sliders_.push_back(slider);
    boxes_.push_back(box);
    nominalMm_.push_back(nominalMm);
  }
  layout->addLayout(form);
  auto* undo = new QPushButton(QStringLiteral("Undo"));
  undo->setShortcut(QKeySequence::Undo);
  connect(undo, &QPushButton::clicked, this, &TTunePanel::Undo);
  auto* redo = new QPushButton(QStringLiteral("Redo"));
  redo->setShortcut(QKeySequence::Redo);
  connect(redo, &QPushButton::clicked, this, &TTunePanel::Redo);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(undo);
  buttons->addWidget(redo);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  auto* save = new QPushButton(QStringLiteral("Save as structure file..."));
  save->setObjectName(QStringLiteral("saveStructure"));
  connect(save, &QPushButton::clicked, this, [this] {
    QFileDialog dialog(this, QStringLiteral("Save as structure file"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Structure files (*.iv)"));
    dialog.setDefaultSuffix(QStringLiteral("iv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    std::string error;
    if (!SaveStructure(dialog.selectedFiles().first(), error)) {
      QMessageBox::warning(this, QStringLiteral("KORVANE"), QString::fromStdString(error));
    }
  });
  layout->addWidget(save, 0, Qt::AlignLeft);
  layout->addStretch(1);
  state_->setText(QStringLiteral("Move a slider: the response follows."));
}

// Clearing alive_ makes a result still queued on the application drop itself instead of calling a
// destroyed panel. The join is needed because destroying a joinable std::thread ends the program.
TTunePanel::~TTunePanel() {
  *alive_ = false;
  cancel_->store(true);  // a sweep still running is of no use any more
  if (worker_.joinable()) worker_.join();
}

korvane::StructureDescription TTunePanel::Structure() const {
  return variables_.empty() ? plan_.nominal : korvane::design::StructureWithVariables(plan_, variables_);
}

bool TTunePanel::SaveStructure(const QString& path, std::string& error) const {
  const korvane::StructureDescription structure = Structure();
  return korvane::WriteStructureFile(QFile::encodeName(path).toStdString(), structure, structure.titleLines, error);
}

// Must run before variables_ changes, since it stores the values to come back to. A new change
// drops the redo values, which followed from a state now left.
void TTunePanel::RecordChange() {
  undo_.push_back(variables_);
  redo_.clear();
}

void TTunePanel::Undo() { Restore(undo_, redo_); }

void TTunePanel::Redo() { Restore(redo_, undo_); }

// Moves the shown values onto one stack and takes the latest of the other: after a change from A
// to B, Undo puts B on redo_ and shows A.
void TTunePanel::Restore(std::vector<std::vector<double>>& from, std::vector<std::vector<double>>& to) {
  if (from.empty()) return;
  to.push_back(variables_);
  variables_ = from.back();
  from.pop_back();
  ShowVariables();
  ++generation_;
  if (!running_) Start();
}

// Signals stay blocked because the controls' handlers would call RecordChange, which clears redo_
// in the middle of an undo.
void TTunePanel::ShowVariables() {
  for (std::size_t v = 0; v < variables_.size(); ++v) {
    const QSignalBlocker quietSlider(sliders_[v]);
    const QSignalBlocker quietBox(boxes_[v]);
    sliders_[v]->setValue(static_cast<int>(std::lround(variables_[v] / stepMm_)));
    boxes_[v]->setValue(nominalMm_[v] + variables_[v]);
  }
}

// While a sweep runs only generation_ rises; Finished sees the difference and starts the next one.
void TTunePanel::SetVariable(std::size_t variable, double deltaMm) {
  variables_[variable] = deltaMm;
  ++generation_;
  if (!running_) Start();
}

void TTunePanel::Start() {
  if (worker_.joinable()) worker_.join();  // the sweep before has ended: its result is in
  running_ = true;
  state_->setText(QStringLiteral("Analysing..."));
  // Everything the sweep reads is copied in or shared, so later moves cannot change it midway; the
  // panel pointer is only passed on, not used on this thread.
  worker_ = std::thread([structure = Structure(), options = options_, generation = generation_, alive = alive_,
                         cancel = cancel_, panel = this] {
    QuietSink sink;
    std::optional<std::vector<korvane::PointResult>> sweep =
        korvane::SweepStructure(structure, options, sink, cancel.get());
    auto result = sweep ? std::make_shared<const std::vector<korvane::PointResult>>(std::move(*sweep)) : nullptr;
    // Posted to the application object, which does not go away with the panel; alive is tested
    // when the call runs, on the thread that also runs the destructor.
    QMetaObject::invokeMethod(
        qApp, [alive, panel, generation, result] {
          if (*alive) panel->Finished(generation, result);
        },
        Qt::QueuedConnection);
  });
}

// An empty sweep pointer means the analysis gave no result: nothing is emitted, and the response
// last handed on stays valid for its listeners.
void TTunePanel::Finished(int generation, std::shared_ptr<const std::vector<korvane::PointResult>> sweep) {
  running_ = false;
  ++finished_;
  if (sweep) {
    emit SweepReady(*sweep);
  }
  state_->setText(sweep ? QStringLiteral("Move a slider: the response follows.")
                        : QStringLiteral("The analysis refuses these dimensions."));
  // Values changed while the sweep ran: analyse the latest.
  if (generation != generation_) Start();
}

}  // namespace korvane::gui
