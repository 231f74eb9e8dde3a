#pragma once

#include "qcustomplot_include.h"
#include "series_style.h"
#include "value_axis_fit.h"

#include <QVector>

#include <vector>

namespace rcx::plotwell {

class ChartGrid;

// The chart's series: one step line per column of the grid, numbered from 1
// as the columns, each drawn against the left or the right value axis, shown
// or hidden, with its legend entry. A series of a single value (as on the
// chart before a log is loaded) is drawn as a mark on its record too, since
// its line would be too short to see. Changes here are not replotted: the chart
// that owns them does that.
class ChartSeries
{
public:
    ChartSeries(QCustomPlot &plot, const ChartGrid &grid) : m_plot(plot), m_grid(grid) {}

    // Makes the series anew from the grid's columns; a series of a name the
    // chart had keeps its value axis and whether it is shown.
    void rebuild();

    int count() const { return int(m_graphs.size()); }
    QCPGraph *graph(int series) const { return m_graphs.value(series - 1); }
    const QVector<QCPGraph *> &graphs() const { return m_graphs; }
    // The shown series whose line or mark lies nearest a point of the plot, within the tolerance, or 0.
    int seriesNear(const QPointF &pos, double tolerance) const;
    // The series a plottable draws, or 0 for none of them.
    int seriesOf(const QCPAbstractPlottable *plottable) const;

    bool onSecondaryAxis(int series) const;
    // False when nothing changed (no such series).
    bool setOnSecondaryAxis(int series, bool secondary);
    bool shown(int series) const;
    // False when nothing changed (no such series, or already so).
    bool setShown(int series, bool shown);
    std::vector<SeriesPlacement> placements() const;

    // How the series is drawn on the chart's background now.
    SeriesStyle style(int series) const;
    // Draws this series thicker and fades the others, or none for 0; nothing
    // else changes, and 0 draws them all as before.
    void setHighlighted(int series);
    int highlighted() const { return m_highlighted; }
    // The lines' pens and the legend entries' colours, after a change of the chart's palette.
    void restyle();

private:
    void applyPen(int series);
    // The legend names the series and its axis when it is the secondary one; a hidden series is greyed.
    void showLegendEntry(int series);

    QCustomPlot &m_plot;
    const ChartGrid &m_grid;
    QVector<QCPGraph *> m_graphs;
    // The grid's column labels the series were made from, for the next rebuild.
    QVector<QString> m_names;
    int m_highlighted = 0;
};

} // namespace rcx::plotwell
