#pragma once

#include "qcustomplot_include.h"

namespace rcx::plotwell {

class ChartGrid;

// A label or mark spacing not set: chosen so that the labels do not overlap.
inline constexpr int kAutoSpacing = -1;

// Marks and labels on the record axis: record r lies at r and is labelled with
// the grid's row label. With a spacing n, records 1, 1 + n, 1 + 2n, ... get a
// mark and a label; a spacing of 0 counts as 1. Without one (kAutoSpacing) the
// spacing is the smallest of 1, 2, 5, 10, 20, 50, ... whose labels do not
// overlap. Where a set spacing would make labels overlap even upright, only
// every m-th of them is written (m as small as fits); the marks stay on every
// n-th record.
class RecordTicker : public QCPAxisTicker
{
public:
    RecordTicker(const ChartGrid &grid, QCPAxis &axis) : m_grid(grid), m_axis(axis) {}

    int labelSpacing() const { return m_labelSpacing; }
    int tickSpacing() const { return m_tickSpacing; }
    void setLabelSpacing(int spacing) { m_labelSpacing = spacing; }
    void setTickSpacing(int spacing) { m_tickSpacing = spacing; }
    // Turns the axis' labels upright where lying ones would overlap at a set
    // label spacing: upright, they take only a line's height of room along the axis.
    void chooseLabelOrientation();
    // The room along the axis that one label needs, lying or upright.
    double labelPitch(bool upright, const QCPRange &range) const;
    // The plot width the last marks and labels were chosen for.
    double axisPixels() const { return m_axisPixels; }

    void generate(const QCPRange &range, const QLocale &locale, QChar formatChar, int precision,
                  QVector<double> &ticks, QVector<double> *subTicks, QVector<QString> *tickLabels) override;

private:
    const ChartGrid &m_grid;
    QCPAxis &m_axis;
    int m_labelSpacing = kAutoSpacing;
    int m_tickSpacing = kAutoSpacing;
    bool m_uprightLabels = false;
    double m_axisPixels = 0;
};

} // namespace rcx::plotwell
