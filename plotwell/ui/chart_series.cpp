#include "chart_series.h"

#include "chart_grid.h"
#include "chart_legend.h"
#include "chart_palette.h"
#include "step_line.h"

#include <QHash>

#include <optional>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

namespace {

// The highlighted series' line width, and how far the others fade to the background meanwhile.
constexpr double kHighlightedWidth = 3;
constexpr double kFadedShare = 0.7;
// A single value's mark, in pixels across.
constexpr double kMarkSize = 8;

// The one record of the column that holds a value, if only one does.
std::optional<int> onlyValuedRecord(const ChartGrid &grid, int column)
{
    std::optional<int> found;
    for (int row = 1; row <= grid.rowCount(); ++row) {
        if (!grid.cell(row, column))
            continue;
        if (found)
            return std::nullopt;
        found = row;
    }
    return found;
}

// A series' step line, with a mark on one record if it has one: the mark
// stands on the record itself, between the line's two ends.
class SeriesGraph : public QCPGraph
{
public:
    using QCPGraph::QCPGraph;
    // Its shape follows the line's dash, by tens, so that marks on the same
    // value still show each series: a circle, a square, a triangle, a diamond.
    void markRecord(int record, double value, int index)
    {
        static const QCPScatterStyle::ScatterShape kShapes[] = {
            QCPScatterStyle::ssCircle, QCPScatterStyle::ssSquare, QCPScatterStyle::ssTriangle,
            QCPScatterStyle::ssDiamond};
        setScatterStyle(QCPScatterStyle(kShapes[index / 10 % 4], kMarkSize));
        m_mark = QPointF(record, value);
    }

protected:
    // The library's icon runs its line five pixels past the icon and leaves
    // the clip to cut it, which an SVG drawing drops: there the line ran into
    // the name. This one ends where the icon does, in every format.
    void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override
    {
        if (mLineStyle != lsNone) {
            applyDefaultAntialiasingHint(painter);
            painter->setPen(mPen);
            const double middle = rect.top() + rect.height() / 2;
            painter->drawLine(QLineF(rect.left(), middle, rect.left() + rect.width(), middle));
        }
        if (!mScatterStyle.isNone()) {
            applyScattersAntialiasingHint(painter);
            mScatterStyle.drawShape(painter, rect.center());
        }
    }
    void drawScatterPlot(QCPPainter *painter, const QVector<QPointF> &,
                         const QCPScatterStyle &style) const override
    {
        if (m_mark.isNull())
            return;
        const QPointF at(keyAxis()->coordToPixel(m_mark.x()), valueAxis()->coordToPixel(m_mark.y()));
        // A mark on the first record would be cut in half by the plot's edge:
        // it is drawn whole while its record is in view, and not at all otherwise.
        if (!keyAxis()->axisRect()->rect().contains(at.toPoint()))
            return;
        painter->save();
        painter->setClipping(false);
        QCPGraph::drawScatterPlot(painter, {at}, style);
        painter->restore();
    }

private:
    QPointF m_mark;
};

} // namespace

void ChartSeries::rebuild()
{
    // A new log may name its sources in another order, or others: each series
    // goes by its name, and one new to the chart is shown on the first axis.
    QHash<QString, SeriesPlacement> kept;
    const std::vector<SeriesPlacement> placed = placements();
    for (int series = 1; series <= count(); ++series)
        kept.insert(m_names[series - 1], placed[std::size_t(series - 1)]);

    m_plot.clearGraphs();
    m_graphs.clear();
    m_names.clear();
    for (int column = 1; column <= m_grid.columnCount(); ++column) {
        const QString &name = m_grid.columnLabel(column);
        const SeriesPlacement placement = kept.value(name, SeriesPlacement{false, true});
        auto *graph = new SeriesGraph(m_plot.xAxis, placement.secondary ? m_plot.yAxis2 : m_plot.yAxis);
        graph->setVisible(placement.shown);
        graph->setName(m_grid.columnLabel(column));
        graph->setLineStyle(QCPGraph::lsLine);
        const StepLine line = stepLine(m_grid, column);
        graph->setData(line.keys, line.values, true);
        if (const auto record = onlyValuedRecord(m_grid, column))
            graph->markRecord(*record, *m_grid.cell(*record, column), column - 1);
        // A hidden legend would still take its room beside the plot: it gets no entries at all.
        if (m_grid.legendShown())
            m_plot.legend->addItem(new SeriesLegendItem(m_plot.legend, graph));
        m_graphs.append(graph);
        m_names.append(name);
        applyPen(column);
        showLegendEntry(column);
    }
    m_highlighted = 0;
}

int ChartSeries::seriesNear(const QPointF &pos, double tolerance) const
{
    int nearest = 0;
    for (int series = 1; series <= count(); ++series) {
        if (!m_graphs[series - 1]->visible())
            continue;
        const double distance = m_graphs[series - 1]->selectTest(pos, false);
        if (distance >= 0 && distance < tolerance) {
            tolerance = distance;
            nearest = series;
        }
    }
    return nearest;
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

void ChartSeries::restyle()
{
    for (int series = 1; series <= count(); ++series) {
        applyPen(series);
        showLegendEntry(series);
    }
}

SeriesStyle ChartSeries::style(int series) const
{
    return seriesStyle(series - 1, m_plot.palette().color(QPalette::Base));
}

void ChartSeries::setHighlighted(int series)
{
    m_highlighted = graph(series) ? series : 0;
    for (int other = 1; other <= count(); ++other)
        applyPen(other);
}

void ChartSeries::applyPen(int series)
{
    SeriesStyle drawn = style(series);
    double width = 1;
    if (m_highlighted == series) {
        width = kHighlightedWidth;
    } else if (m_highlighted != 0) {
        drawn.colour = mixedColour(drawn.colour, m_plot.palette().color(QPalette::Base), kFadedShare);
    }
    QCPGraph *line = graph(series);
    line->setPen(seriesPen(drawn, width));
    QCPScatterStyle mark = line->scatterStyle();
    if (mark.shape() != QCPScatterStyle::ssNone) {
        mark.setPen(QPen(drawn.colour, width + 0.5));
        line->setScatterStyle(mark);
    }
}

void ChartSeries::showLegendEntry(int series)
{
    const QPalette colours = m_plot.palette();
    QCPGraph *line = graph(series);
    const QString &name = m_grid.columnLabel(series);
    line->setName(line->valueAxis() == m_plot.yAxis2 ? u"%1 (right axis)"_s.arg(name) : name);
    if (auto *entry = m_plot.legend->itemWithPlottable(line))
        entry->setTextColor(line->visible() ? colours.color(QPalette::Text)
                                            : hiddenSeriesTextColour(colours));
}

} // namespace rcx::plotwell
