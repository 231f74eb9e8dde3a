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

// Title above, then the plot with its legend on the right, then the footnote;
// the legend keeps its own height, centred beside the plot.
ChartTexts layOutChart(QCustomPlot &plot);

// The records along the bottom with the given ticker, the values on the left
// with whole-number marks, and the secondary value axis on the right, hidden
// until it holds a series. The axes' labels keep `labelClearance` pixels more
// from the plot than usual, room for the focus frame.
void setUpChartAxes(QCustomPlot &plot, const QSharedPointer<QCPAxisTicker> &recordTicker, int labelClearance);

// Wraps the legend into as many columns as it needs to fit the chart's height
// between the title and the footnote, less `bottomReserve` pixels.
void fitLegendToHeight(QCustomPlot &plot, const ChartTexts &texts, int bottomReserve);

} // namespace rcx::plotwell
