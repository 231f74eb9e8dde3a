#pragma once

#include "qcustomplot_include.h"

#include <QSize>
#include <QString>

namespace rcx::plotwell {

struct ChartTexts;

// An entry's icon, where the legend has room for it.
inline constexpr QSize kLegendIconSize(16, 8);

// A series' entry in the chart's legend: its icon and its name, which is
// shortened with an ellipsis where the legend has no room for it whole; the
// entry's tool tip then holds the whole name.
class SeriesLegendItem : public QCPPlottableLegendItem
{
public:
    SeriesLegendItem(QCPLegend *legend, QCPAbstractPlottable *plottable);

    // The name as the series carries it, and its width in the legend's font.
    QString name() const;
    int nameWidth() const;
    // Names wider than this many pixels are shortened to fit it; 0 keeps them whole.
    void setNameWidthLimit(int pixels) { m_nameWidthLimit = pixels; }
    // The name as the entry draws it: whole, or shortened to the limit and ending in an ellipsis.
    QString shownName() const;
    bool nameShortened() const { return shownName() != name(); }

protected:
    void draw(QCPPainter *painter) override;
    QSize minimumOuterSizeHint() const override;

private:
    int m_nameWidthLimit = 0;
};

// Gives the chart's legend entries their tool tips: the whole name of an entry that shows it shortened.
void addLegendToolTips(QCustomPlot &plot);

// Lays the legend's entries out in the room beside the plot: as many rows to
// a column as the chart's height holds below the title, columns as wide as
// their names, and, where even so they would leave the plot less than a third
// of the chart's width, the longest names shortened. Reads the plot's margins
// as the last layout left them; true when the legend changed, so the layout
// is to be worked out again.
bool fitLegendBesidePlot(QCustomPlot &plot, const ChartTexts &texts);

} // namespace rcx::plotwell
