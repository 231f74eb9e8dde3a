#pragma once

#include "series_style.h"

#include <QString>
#include <QVector>
#include <QWidget>

namespace rcx::plotwell {

// One line of the chart's tool tip; a series' line carries a swatch of how
// the series is drawn, the heading none.
struct ToolTipLine {
    QString text;
    std::optional<SeriesStyle> swatch;
};

// The chart's tool tip: its lines under one another, each series' one after a
// short piece of the series' line in its colour and dash, in the palette's
// tool tip colours. Lines that would not fit the screen's height run on in
// further columns.
class RecordToolTip : public QWidget
{
    Q_OBJECT
public:
    explicit RecordToolTip(QWidget *owner);

    // Shows the lines beside the point of the screen, inside the screen; hides the tip for none.
    void showLines(const QPoint &globalPos, const QVector<ToolTipLine> &lines);
    const QVector<ToolTipLine> &lines() const { return m_lines; }
    // Where the swatch of this line (0-based) is drawn, in the tip's own pixels.
    QRect swatchRect(int line) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int lineHeight() const;

    QVector<ToolTipLine> m_lines;
    int m_linesPerColumn = 1;
    int m_columnWidth = 0;
};

} // namespace rcx::plotwell
