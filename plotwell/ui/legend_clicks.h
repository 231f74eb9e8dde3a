#pragma once

#include "qcustomplot_include.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace rcx::plotwell {

// Clicks on the chart's legend entries, told apart: a single click is reported
// only when no second click follows within the double-click time, so the first
// click of a double click never acts on its own.
class LegendClicks : public QObject
{
    Q_OBJECT
public:
    // The 1-based series a plottable draws, or 0 for none of the chart's series.
    using SeriesOf = std::function<int(const QCPAbstractPlottable *)>;
    LegendClicks(QCustomPlot *plot, SeriesOf seriesOf);

Q_SIGNALS:
    void clicked(int series);
    void doubleClicked(int series);

private:
    int seriesOfEntry(QCPAbstractLegendItem *item) const;

    SeriesOf m_seriesOf;
    QTimer m_singleClickTimer;
    int m_clickedSeries = 0;
};

} // namespace rcx::plotwell
