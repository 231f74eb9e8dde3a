#pragma once

#include "chart_series.h"
#include "qcustomplot_include.h"
#include "record_tooltip.h"

#include <QString>
#include <QVector>

namespace rcx::plotwell {

class ChartGrid;

// The line drawn across the plot on the record under the mouse. It lies on the
// overlay layer, so following the mouse repaints it alone, not the lines, and
// it is never what a click or double click lands on.
class ChartCrosshair : public QCPItemStraightLine
{
public:
    explicit ChartCrosshair(QCustomPlot *plot);

    double selectTest(const QPointF &, bool, QVariant *) const override { return -1; }
    // On this record, or hidden for 0; repaints the overlay when that changes what is drawn.
    void showOnRecord(int record);
};

// "Record 17" and then a line per shown series ("Var3: 42", named as its legend
// entry, with its style's swatch) with a value at that record; none when no series has one.
QVector<ToolTipLine> recordToolTip(const ChartGrid &grid, int record, const ChartSeries &series);

} // namespace rcx::plotwell
