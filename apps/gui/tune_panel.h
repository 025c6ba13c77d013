#pragma once

#include <QWidget>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "analysis/frequency_point.h"
#include "analysis/run_options.h"
#include "design/structure_optimisation.h"
#include "model/structure.h"

class QDoubleSpinBox;
class QLabel;
class QSlider;

namespace korvane::gui {

// The Tune tab of a results window: a slider and a spin box for every width, length and offset of
// sections 1 .. N-1 of a structure file (one for each mirror pair with equal values, which move together,
// an offset against its mirror), each within +- the optimisation's default range of its value. Every change
// analyses the changed structure (as Analyze would with the same options, its points on every core) on a thread of its own; changes
// made while a sweep runs wait, and only the latest is analysed when it ends, so the response keeps up with
// a drag at the rate sweeps finish. Each finished sweep is handed on by SweepReady.
class TTunePanel : public QWidget {
  Q_OBJECT

 public:
  // A panel for nominal (as read) analysed with options. Without anything to vary it says why.
  TTunePanel(const korvane::StructureDescription& nominal, const korvane::RunOptions& options,
             QWidget* parent = nullptr);
  ~TTunePanel() override;

  // The sliders, one per variable, in the order of the sections.
  const std::vector<QSlider*>& Sliders() const { return sliders_; }
  // The structure with the values shown now.
  korvane::StructureDescription Structure() const;
  // Writes Structure() as a structure file at path (its title lines those of the file tuned); false with
  // the reason in error when it cannot be written.
  bool SaveStructure(const QString& path, std::string& error) const;
  // Back to the values before the last change (a whole drag of a slider is one change), and forward again.
  void Undo();
  void Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // Sweeps finished so far (stale ones included).
  int SweepsFinished() const { return finished_; }

 signals:
  // A sweep of the structure with the values shown when it started has ended.
  void SweepReady(const std::vector<korvane::PointResult>& sweep);

 private:
  void SetVariable(std::size_t variable, double deltaMm);
  void RecordChange();
  void ShowVariables();
  void Restore(std::vector<std::vector<double>>& from, std::vector<std::vector<double>>& to);
  void Start();
  void Finished(int generation, std::shared_ptr<const std::vector<korvane::PointResult>> sweep);

  korvane::design::StructureOptimisationPlan plan_;
  korvane::RunOptions options_;
  std::vector<double> variables_;  // mm from the nominal values
  std::vector<double> nominalMm_;  // of each variable's first dimension, as its spin box shows it
  double stepMm_ = 0.0;            // of a slider step
  std::vector<std::vector<double>> undo_;  // the variables before each change, the latest last
  std::vector<std::vector<double>> redo_;
  std::vector<QSlider*> sliders_;
  std::vector<QDoubleSpinBox*> boxes_;
  QLabel* state_ = nullptr;
  int generation_ = 0;  // of the values shown
  bool running_ = false;
  int finished_ = 0;
  std::thread worker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read on the GUI thread only
  std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace korvane::gui
