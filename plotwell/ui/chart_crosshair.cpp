#include "chart_crosshair.h"

#include "chart_grid.h"
#include "numeric.h"

#include <QStringList>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

ChartCrosshair::ChartCrosshair(QCustomPlot *plot) : QCPItemStraightLine(plot)
{
    setLayer(u"overlay"_s);
    setClipToAxisRect(true);
    setAntialiased(false);
    setVisible(false);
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
    if (wasVisible != visible() || (record > 0 && wasAt != record))
        layer()->replot();
}

QString recordToolTip(const ChartGrid &grid, int record, const QVector<QCPGraph *> &series)
{
    QStringList lines{u"Record %1"_s.arg(grid.rowLabel(record))};
    for (int column = 1; column <= series.size(); ++column) {
        if (!series[column - 1]->visible())
            continue;
        if (const auto value = grid.cell(record, column))
            lines.append(u"%1: %2"_s.arg(series[column - 1]->name(), decimalText(*value)));
    }
    return lines.size() > 1 ? lines.join(u'\n') : QString();
}

void showRecordToolTip(QWidget *widget, const QPoint &globalPos, const QString &text)
{
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, widget);
}

} // namespace rcx::plotwell
