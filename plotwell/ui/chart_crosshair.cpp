/*
 * Draws the vertical line on the record under the mouse and builds that record's tooltip, taking
 * values from the grid and names, styles and visibility from the series.
 */
#include "chart_crosshair.h"

#include "chart_grid.h"
#include "numeric.h"

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

ChartCrosshair::ChartCrosshair(QCustomPlot *plot) : QCPItemStraightLine(plot)
{
    setLayer(u"overlay"_s);
    setClipToAxisRect(true);
    setAntialiased(false);
    setVisible(false);
    // Keys follow the plot's x axis while heights are fractions of the axis rect, so the line
    // spans the full height whatever the value range.
    for (QCPItemPosition *end : {point1, point2}) {
        end->setTypeX(QCPItemPosition::ptPlotCoords);
        end->setTypeY(QCPItemPosition::ptAxisRectRatio);
    }
    point1->setCoords(0, 0);
    point2->setCoords(0, 1);
}

void ChartCrosshair::showOnRecord(int record)
{
    const bool wasVisible = visible();
    const double wasAt = point1->coords().x();
    setVisible(record > 0);
    if (record > 0) {
        point1->setCoords(record, 0);
        point2->setCoords(record, 1);
    }
    // Moving the mouse within one record changes nothing and costs no repaint.
    if (wasVisible != visible() || (record > 0 && wasAt != record))
        layer()->replot();
}

QVector<ToolTipLine> recordToolTip(const ChartGrid &grid, int record, const ChartSeries &series)
{
    QVector<ToolTipLine> lines{{u"Record %1"_s.arg(grid.rowLabel(record)), std::nullopt}};
    for (int column = 1; column <= series.count(); ++column) {
        if (!series.shown(column))
            continue;
        if (const auto value = grid.cell(record, column))
            lines.append(
                {u"%1: %2"_s.arg(series.graph(column)->name(), decimalText(*value)), series.style(column)});
    }
    // A lone heading means no shown series has a value here.
    return lines.size() > 1 ? lines : QVector<ToolTipLine>();
}

} // namespace rcx::plotwell
