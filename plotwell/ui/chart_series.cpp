#include "chart_series.h"

#include "chart_grid.h"
#include "chart_palette.h"
#include "series_style.h"
#include "step_line.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

void ChartSeries::rebuild()
{
    std::vector<bool> secondary(std::size_t(m_grid.columnCount()), false);
    for (int series = 1; series <= std::min(count(), m_grid.columnCount()); ++series)
        secondary[std::size_t(series - 1)] = onSecondaryAxis(series);

    m_plot.clearGraphs();
    m_graphs.clear();
    for (int column = 1; column <= m_grid.columnCount(); ++column) {
        QCPGraph *graph =
            m_plot.addGraph(m_plot.xAxis, secondary[std::size_t(column - 1)] ? m_plot.yAxis2 : m_plot.yAxis);
        graph->setName(m_grid.columnLabel(column));
        graph->setPen(QPen(seriesColor(column - 1), 1));
        graph->setLineStyle(QCPGraph::lsLine);
        const StepLine line = stepLine(m_grid, column);
        graph->setData(line.keys, line.values, true);
        // A hidden legend would still take its room beside the plot: it gets no entries at all.
        if (m_grid.legendShown())
            graph->addToLegend();
        m_graphs.append(graph);
        showLegendEntry(column);
    }
}

int ChartSeries::seriesOf(const QCPAbstractPlottable *plottable) const
{
    for (int series = 1; series <= count(); ++series)
        if (m_graphs[series - 1] == plottable)
            return series;
    return 0;
}

bool ChartSeries::onSecondaryAxis(int series) const
{
    const QCPGraph *line = graph(series);
    return line && line->valueAxis() == m_plot.yAxis2;
}

bool ChartSeries::setOnSecondaryAxis(int series, bool secondary)
{
    QCPGraph *line = graph(series);
    if (!line)
        return false;
    line->setValueAxis(secondary ? m_plot.yAxis2 : m_plot.yAxis);
    showLegendEntry(series);
    return true;
}

bool ChartSeries::shown(int series) const
{
    const QCPGraph *line = graph(series);
    return line && line->visible();
}

bool ChartSeries::setShown(int series, bool shown)
{
    QCPGraph *line = graph(series);
    if (!line || line->visible() == shown)
        return false;
    line->setVisible(shown);
    showLegendEntry(series);
    return true;
}

std::vector<SeriesPlacement> ChartSeries::placements() const
{
    std::vector<SeriesPlacement> placements;
    placements.reserve(std::size_t(count()));
    for (const QCPGraph *line : m_graphs)
        placements.push_back({line->valueAxis() == m_plot.yAxis2, line->visible()});
    return placements;
}

void ChartSeries::restyleLegend(const QPalette &colours)
{
    for (int series = 1; series <= count(); ++series)
        showLegendEntry(series, colours);
}

void ChartSeries::showLegendEntry(int series)
{
    showLegendEntry(series, m_plot.palette());
}

void ChartSeries::showLegendEntry(int series, const QPalette &colours)
{
    QCPGraph *line = graph(series);
    const QString &name = m_grid.columnLabel(series);
    line->setName(line->valueAxis() == m_plot.yAxis2 ? u"%1 (right axis)"_s.arg(name) : name);
    if (auto *entry = m_plot.legend->itemWithPlottable(line))
        entry->setTextColor(line->visible() ? colours.color(QPalette::Text)
                                            : hiddenSeriesTextColour(colours));
}

} // namespace rcx::plotwell
