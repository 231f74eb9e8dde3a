/*
 * Places the marks and labels on the record axis from the visible range, the grid's row count and
 * the plot's width in pixels. chooseLabelOrientation settles whether labels lie or stand upright,
 * and generate reads that choice when it works out the spacing, so the choice has to be made
 * first. Both take a label's room from labelPitch.
 */
#include "record_ticker.h"

#include "chart_grid.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace rcx::plotwell {

namespace {

// 1, 2, 5, 10, 20, 50, ...: the first at least `least`.
int niceSpacingOfAtLeast(double least)
{
    // The cap at 1000000 ends the search before the product can overflow an int, even for an
    // infinite demand.
    for (int decade = 1;; decade *= 10) {
        for (int step : {1, 2, 5}) {
            if (step * decade >= least || step * decade >= 1000000)
                return step * decade;
        }
    }
}

} // namespace

double RecordTicker::labelPitch(bool upright, const QCPRange &range) const
{
    const QFontMetricsF metrics(m_axis.tickLabelFont());
    if (upright) // row labels are digits: nothing below the base line
        return metrics.ascent() + 1;
    const int rows = m_grid.rowCount();
    const int first = std::clamp(int(std::ceil(range.lower)), 1, std::max(rows, 1));
    const int last = std::clamp(int(std::floor(range.upper)), 1, std::max(rows, 1));
    if (rows == 0)
        return 0;
    return 8 + std::max(metrics.horizontalAdvance(m_grid.rowLabel(first)),
                        metrics.horizontalAdvance(m_grid.rowLabel(last)));
}

void RecordTicker::chooseLabelOrientation()
{
    bool upright = false;
    const QCPRange range = m_axis.range();
    const QCPAxisRect *plot = m_axis.axisRect();
    // With automatic spacing the labels stay lying, since generate then widens the spacing until
    // they fit.
    if (m_labelSpacing != kAutoSpacing && m_grid.rowCount() > 0 && range.size() > 0 && plot) {
        const double pixelsPerRecord = plot->width() / range.size();
        const double room = std::max(1, m_labelSpacing) * pixelsPerRecord;
        upright = labelPitch(false, range) > room;
    }
    m_uprightLabels = upright;
    m_axis.setTickLabelRotation(upright ? -90 : 0);
}

void RecordTicker::generate(const QCPRange &range, const QLocale &, QChar, int, QVector<double> &ticks,
                            QVector<double> *subTicks, QVector<QString> *tickLabels)
{
    ticks.clear();
    if (subTicks)
        subTicks->clear();
    if (tickLabels)
        tickLabels->clear();
    const int rows = m_grid.rowCount();
    const int first = std::max(1, int(std::ceil(range.lower)));
    const int last = std::min(rows, int(std::floor(range.upper)));
    m_axisPixels = m_axis.axisRect() ? m_axis.axisRect()->width() : 0;
    if (first > last || range.size() <= 0)
        return;

    const double axisPixels = m_axisPixels > 0 ? m_axisPixels : 400.0;
    const double pixelsPerRecord = axisPixels / range.size();
    const double labelPitch = this->labelPitch(m_uprightLabels, range);
    // At 2 pixels a record and a pitch of 30 pixels, a label needs 15 records, so the spacing
    // becomes 20.
    const int fitting = niceSpacingOfAtLeast(labelPitch / pixelsPerRecord);

    const int tickStep = m_tickSpacing == kAutoSpacing ? fitting : std::max(1, m_tickSpacing);
    const int labelStep = m_labelSpacing == kAutoSpacing ? fitting : std::max(1, m_labelSpacing);
    // With the same figures and a set spacing of 5, each label has 10 pixels, so one in three is
    // written: records 1, 16, 31.
    const int labelsKept = std::max(1, int(std::ceil(labelPitch / (labelStep * pixelsPerRecord))));
    const int labelEvery = labelStep * labelsKept;

    // Records 1 + k * step from the first visible one: both steps on one walk, in order.
    const int step = std::gcd(tickStep, labelStep);
    // Rounds up to the next record of the walk: with step 5, a first record of 7 starts it at 11,
    // and 6 starts it at 6.
    for (int r = 1 + (first - 1 + step - 1) / step * step; r <= last; r += step) {
        const bool marked = (r - 1) % tickStep == 0;
        const bool labelled = (r - 1) % labelStep == 0;
        if (!marked && !labelled)
            continue;
        ticks.append(r);
        // An empty text keeps the labels in step with the ticks, one for each.
        if (tickLabels)
            tickLabels->append(labelled && (r - 1) % labelEvery == 0 ? m_grid.rowLabel(r) : QString());
    }
}

} // namespace rcx::plotwell
