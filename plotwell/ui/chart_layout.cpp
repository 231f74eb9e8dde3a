#include "chart_layout.h"

#include "chart_legend.h"
#include "label_font.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace rcx::plotwell {

const QString kChartTitle = u"Datalog elements"_s;

namespace {

// The form's face, or a scalable sans where that is a bitmap one (Windows' MS
// Sans Serif): the chart is also saved as a PDF drawing and printed.
constexpr QStringView kFontFamily = kFormFontFamily;

// The logged values are integers: marks on the value axes fall on whole
// numbers only, however far the view is zoomed in.
class IntegerTicker : public QCPAxisTicker
{
protected:
    double getTickStep(const QCPRange &range) override
    {
        const double step = QCPAxisTicker::getTickStep(range);
        return step < 1 ? 1 : std::floor(step);
    }
    int getSubTickCount(double tickStep) override
    {
        // Sub marks on whole numbers too, or none.
        for (int count = QCPAxisTicker::getSubTickCount(tickStep); count > 0; --count) {
            const double sub = tickStep / (count + 1);
            if (sub == std::floor(sub))
                return count;
        }
        return 0;
    }
};

} // namespace

ChartTexts layOutChart(QCustomPlot &plot)
{
    QCPAxisRect *axes = plot.axisRect();
    QCPLayoutGrid *layout = plot.plotLayout();
    layout->take(axes);
    layout->simplify();
    layout->setAutoMargins(QCP::msNone);
    // The title, the plot and the footnote in a column, and the legend beside
    // them: it has the chart's whole height for its rows.
    ChartTexts texts;
    texts.title = new QCPTextElement(&plot, kChartTitle, scalableFont(kFontFamily, 12, false));
    texts.footnote = new QCPTextElement(&plot, u"Note: Data are in the logged order."_s,
                                        scalableFont(kFontFamily, 8, false));
    auto *plotColumn = new QCPLayoutGrid;
    layout->addElement(0, 0, plotColumn);
    plotColumn->addElement(0, 0, texts.title);
    plotColumn->addElement(1, 0, axes);
    plotColumn->addElement(2, 0, texts.footnote);
    plotColumn->setRowStretchFactor(0, 0.001);
    plotColumn->setRowStretchFactor(2, 0.001);
    // Empty rows above and below give the legend room while it keeps its own height.
    QCPLegend *legend = plot.legend;
    axes->insetLayout()->take(legend);
    auto *legendColumn = new QCPLayoutGrid;
    layout->addElement(0, 1, legendColumn);
    layout->setColumnStretchFactor(1, 0.001);
    legendColumn->addElement(0, 0, new QCPLayoutElement(&plot));
    legendColumn->addElement(1, 0, legend);
    legendColumn->addElement(2, 0, new QCPLayoutElement(&plot));
    legendColumn->setRowStretchFactor(1, 0.001);
    legendColumn->setRowSpacing(0);
    legend->setFont(scalableFont(kFontFamily, 8.25, false));
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
    // Tight spacing, so that forty entries leave the plot most of the chart's width.
    legend->setMargins(QMargins(3, 1, 3, 1));
    legend->setIconSize(kLegendIconSize);
    legend->setIconTextPadding(4);
    legend->setRowSpacing(0);
    legend->setColumnSpacing(4);
    plot.setAutoAddPlottableToLegend(false);
    addLegendToolTips(plot);
    return texts;
}

void setUpChartAxes(QCustomPlot &plot, const QSharedPointer<QCPAxisTicker> &recordTicker, int labelClearance)
{
    const QFont axisFont = scalableFont(kFontFamily, 8, false);
    plot.xAxis->setLabel(u"Moment loggued"_s);
    plot.yAxis->setLabel(u"Value loggued"_s);
    for (QCPAxis *axis : {plot.xAxis, plot.yAxis, plot.yAxis2}) {
        axis->setLabelFont(axisFont);
        axis->setTickLabelFont(axisFont);
        axis->setTickLabelPadding(axis->tickLabelPadding() + labelClearance);
    }
    plot.xAxis->setTicker(recordTicker);
    plot.xAxis->setSubTicks(false);
    plot.xAxis->grid()->setVisible(false);
    const QSharedPointer<QCPAxisTicker> valueTicker(new IntegerTicker);
    plot.yAxis->setTicker(valueTicker);
    plot.yAxis2->setTicker(valueTicker);
    plot.yAxis2->setTickLabels(true);
    plot.yAxis2->setVisible(false);
}

} // namespace rcx::plotwell
