#pragma once

#include <QChart>
#include <QColor>
#include <QFont>
#include <QList>

#include "plot/page_data.h"

class QAbstractSeries;

namespace korvane {

// The colour a trace is drawn in.
QColor TraceQColor(TraceColour colour);

// The page's face, Liberation Sans, at a pixel size.
QFont PageFont(int pixelSize, bool bold = false);

// Builds a chart of data as the page draws it: value axes with titles, ranges and ticks, one series
// per part of each trace (the legend names each trace once), no animation. The caller owns it.
QChart* BuildChart(const ChartData& data);

// The series of trace number trace (in data.traces order) of a chart built by BuildChart.
QList<QAbstractSeries*> TraceSeries(QChart* chart, int trace);

// Number of traces of a chart built by BuildChart.
int TraceCount(QChart* chart);

// Shows or hides every part of trace number trace, and dims its legend entry while it is hidden.
void SetTraceVisible(QChart* chart, int trace, bool visible);

}  // namespace korvane
