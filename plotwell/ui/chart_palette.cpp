/*
 * Colours the chart from a Qt palette, deriving the softer shades by mixing its Base and Text
 * colours, so that they follow a light or a dark palette alike. The plot's parts and both texts
 * must exist before the palette is applied, and the caller has to replot to show the change.
 */
#include "chart_palette.h"

namespace rcx::plotwell {

QColor mixedColour(const QColor &from, const QColor &to, double share)
{
    // Each channel moves in a straight line: from white to black with a share of 0.25 it ends at
    // 0.75, a light grey. Alpha is not mixed, so the result is opaque.
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

void applyChartPalette(QCustomPlot &plot, const ChartTexts &texts, const QPalette &colours)
{
    const QColor background = colours.color(QPalette::Base);
    const QColor text = colours.color(QPalette::Text);
    const QColor grid = mixedColour(background, text, 0.25);
    plot.setBackground(background);
    texts.title->setTextColor(text);
    texts.footnote->setTextColor(text);
    for (QCPAxis *axis : {plot.xAxis, plot.yAxis, plot.yAxis2}) {
        // Width 0 is Qt's cosmetic hairline, which a painter's scale does not thicken.
        axis->setBasePen(QPen(text, 0));
        axis->setTickPen(QPen(text, 0));
        axis->setSubTickPen(QPen(text, 0));
        axis->setLabelColor(text);
        axis->setTickLabelColor(text);
        axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
        axis->grid()->setZeroLinePen(Qt::NoPen);
    }
    plot.legend->setBrush(background);
    plot.legend->setBorderPen(QPen(grid));
    plot.legend->setTextColor(text);
    // The box drawn to zoom, in the highlight colour and see-through.
    const QColor highlight = colours.color(QPalette::Highlight);
    plot.selectionRect()->setPen(QPen(highlight, 0, Qt::DashLine));
    // An alpha of 48 out of 255, about a fifth, leaves the series visible under the box.
    plot.selectionRect()->setBrush(QColor(highlight.red(), highlight.green(), highlight.blue(), 48));
}

QColor hiddenSeriesTextColour(const QPalette &colours)
{
    return mixedColour(colours.color(QPalette::Base), colours.color(QPalette::Text), 0.45);
}

QColor crosshairColour(const QPalette &colours)
{
    return mixedColour(colours.color(QPalette::Base), colours.color(QPalette::Text), 0.5);
}

} // namespace rcx::plotwell
