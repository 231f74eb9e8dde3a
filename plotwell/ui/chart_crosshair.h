#pragma once

#include "qcustomplot_include.h"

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
// entry) with a value at that record; empty when no series has one.
QString recordToolTip(const ChartGrid &grid, int record, const QVector<QCPGraph *> &series);
// Shows the text as the widget's tool tip at that point of the screen; hides the tool tip for no text.
void showRecordToolTip(QWidget *widget, const QPoint &globalPos, const QString &text);

} // namespace rcx::plotwell
