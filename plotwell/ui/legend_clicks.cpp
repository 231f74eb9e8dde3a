/*
 * Turns the plot's legend signals into series numbers: a click waits in a one-shot timer, and a
 * double click cancels that wait.
 */
#include "legend_clicks.h"

#include <QApplication>

namespace rcx::plotwell {

LegendClicks::LegendClicks(QCustomPlot *plot, SeriesOf seriesOf)
    : QObject(plot), m_seriesOf(std::move(seriesOf))
{
    m_singleClickTimer.setSingleShot(true);
    connect(&m_singleClickTimer, &QTimer::timeout, this, [this] { Q_EMIT clicked(m_clickedSeries); });
    connect(plot, &QCustomPlot::legendClick, this,
            [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                const int series = seriesOfEntry(item);
                if (series == 0)
                    return;
                m_clickedSeries = series;
                m_singleClickTimer.start(QApplication::doubleClickInterval());
            });
    connect(plot, &QCustomPlot::legendDoubleClick, this,
            [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
                // Stopped before the entry is looked up, so a double click beside the entries also
                // drops the waiting click.
                m_singleClickTimer.stop();
                if (const int series = seriesOfEntry(item))
                    Q_EMIT doubleClicked(series);
            });
}

int LegendClicks::seriesOfEntry(QCPAbstractLegendItem *item) const
{
    // The cast gives null for a null item or one that stands for no plottable, and both count as
    // series 0.
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
    return entry ? m_seriesOf(entry->plottable()) : 0;
}

} // namespace rcx::plotwell
