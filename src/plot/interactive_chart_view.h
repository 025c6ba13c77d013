#pragma once

#include <QChartView>
#include <QString>
#include <vector>

#include "plot/page_data.h"

class QGraphicsLineItem;

namespace korvane {

// A chart of the response page in a window, for looking closely: zoom by rubber band (right click zooms
// out) and by the wheel around the pointer, back to the whole chart with ResetZoom; a cross-hair whose
// read-out gives the frequency and the value of each shown trace at the sweep point nearest the pointer;
// a click on a legend entry hides or shows its trace.
class InteractiveChartView : public QChartView {
  Q_OBJECT

 public:
  // Shows chart (built by BuildChart from data; the view owns it).
  InteractiveChartView(QChart* chart, ChartData data, QWidget* parent = nullptr);

  // Replaces the chart and its data (the old chart is deleted); every trace is shown again.
  void SetChart(QChart* chart, ChartData data);

  // Back to the axis ranges of the data.
  void ResetZoom();

  // Shows or hides trace number trace, as a click on its legend entry does.
  void SetTraceShown(int trace, bool shown);
  bool TraceShown(int trace) const;

  // The read-out for the pointer at x (GHz): "f = 10.0000 GHz   |S11| -20.31 dB   |S21| -0.04 dB".
  QString ReadOut(double x) const;

 signals:
  // The cross-hair's read-out changed (empty when the pointer left the plot area).
  void ReadOutChanged(const QString& text);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void ConnectLegend();
  void HideCrossHair();

  ChartData data_;
  std::vector<bool> shown_;
  QGraphicsLineItem* vertical_ = nullptr;
  QGraphicsLineItem* horizontal_ = nullptr;
};

}  // namespace korvane
