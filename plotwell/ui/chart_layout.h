#pragma once

#include "qcustomplot_include.h"

#include <QSharedPointer>
#include <QString>

namespace rcx::plotwell {

// The chart's title, which also names it to assistive tools and in its documents.
extern const QString kChartTitle;

// The texts of the chart that lie outside the plot.
struct ChartTexts {
    QCPTextElement *title = nullptr;
    QCPTextElement *footnote = nullptr;
};

// Title above, then the plot, then the footnote, and the legend on the right
// of all three; the legend keeps its own height, centred beside them.
ChartTexts layOutChart(QCustomPlot &plot);

// The records along the bottom with the given ticker, the values on the left
// with whole-number marks, and the secondary value axis on the right, hidden
// until it holds a series. The axes' labels keep `labelClearance` pixels more
// from the plot than usual, room for the focus frame.
void setUpChartAxes(QCustomPlot &plot, const QSharedPointer<QCPAxisTicker> &recordTicker, int labelClearance);

} // namespace rcx::plotwell
