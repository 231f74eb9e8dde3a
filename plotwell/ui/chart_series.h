#pragma once

#include "qcustomplot_include.h"
#include "value_axis_fit.h"

#include <QVector>

#include <vector>

namespace rcx::plotwell {

class ChartGrid;

// The chart's series: one step line per column of the grid, numbered from 1
// as the columns, each drawn against the left or the right value axis, shown
// or hidden, with its legend entry. Changes here are not replotted: the chart
// that owns them does that.
class ChartSeries
{
public:
    ChartSeries(QCustomPlot &plot, const ChartGrid &grid) : m_plot(plot), m_grid(grid) {}

    // Makes the series anew from the grid's columns; a series keeps its value axis.
    void rebuild();

    int count() const { return int(m_graphs.size()); }
    QCPGraph *graph(int series) const { return m_graphs.value(series - 1); }
    const QVector<QCPGraph *> &graphs() const { return m_graphs; }
    // The series a plottable draws, or 0 for none of them.
    int seriesOf(const QCPAbstractPlottable *plottable) const;

    bool onSecondaryAxis(int series) const;
    // False when nothing changed (no such series).
    bool setOnSecondaryAxis(int series, bool secondary);
    bool shown(int series) const;
    // False when nothing changed (no such series, or already so).
    bool setShown(int series, bool shown);
    std::vector<SeriesPlacement> placements() const;

    // The legend entries' colours from these colours, after a change of the chart's palette.
    void restyleLegend(const QPalette &colours);

private:
    // The legend names the series and its axis when it is the secondary one; a hidden series is greyed.
    void showLegendEntry(int series);
    void showLegendEntry(int series, const QPalette &colours);

    QCustomPlot &m_plot;
    const ChartGrid &m_grid;
    QVector<QCPGraph *> m_graphs;
};

} // namespace rcx::plotwell
